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
// other word starting with "-" is an unknown option. Exactly one file must be named. The
// arguments quoted in an error are printable (printableText).
ViewerCommand parseViewerArguments(const std::vector<std::string_view>& arguments);

// The text of --help.
std::string viewerUsage();

// A file name or an argument as a message may show it on a terminal: control bytes (below 20h,
// 7Fh, and 80h to 9Fh, as bytes or in UTF-8) and bytes that are not UTF-8 are written as \xNN,
// so that no name can send the terminal a control sequence. Other UTF-8 is kept.
std::string printableText(std::string_view text);

}  // namespace jxkvsx
