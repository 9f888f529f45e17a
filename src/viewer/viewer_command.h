#pragma once

// The command line of jxkvsx-view, read by a pure function so that main only acts on it.

#include <string>
#include <string_view>
#include <vector>

namespace jxkvsx {

struct ViewerCommand {
  enum class Action { show, html, help, version, usageError };
  Action action = Action::usageError;
  // The file to show ("-" is standard input); set for show and html.
  std::string path;
  // What was wrong, for a usage error, without the program's name.
  std::string error;
};

// Reads the arguments after the program's name, left to right: --help (or -h) and --version
// act at once; --html selects the page; "--" ends the options; "-" names standard input; any
// other word starting with "-" is an unknown option. Exactly one file must be named.
ViewerCommand parseViewerArguments(const std::vector<std::string_view>& arguments);

// The text of --help.
std::string viewerUsage();

}  // namespace jxkvsx
