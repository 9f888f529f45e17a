#include "viewer/viewer_command.h"

namespace jxkvsx {

ViewerCommand parseViewerArguments(const std::vector<std::string_view>& arguments) {
  ViewerCommand command;
  bool html = false;
  bool optionsEnded = false;
  std::vector<std::string_view> files;
  for (const std::string_view argument : arguments) {
    const bool isOption = !optionsEnded && argument.size() > 1 && argument[0] == '-';
    if (!isOption) {
      files.push_back(argument);
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--help" || argument == "-h") {
      return {ViewerCommand::Action::help, "", ""};
    } else if (argument == "--version") {
      return {ViewerCommand::Action::version, "", ""};
    } else if (argument == "--html") {
      html = true;
    } else {
      return {ViewerCommand::Action::usageError, "",
              "unknown option '" + std::string(argument) + "'"};
    }
  }
  if (files.empty()) return {ViewerCommand::Action::usageError, "", "missing file operand"};
  if (files.size() > 1) {
    return {ViewerCommand::Action::usageError, "", "extra operand '" + std::string(files[1]) + "'"};
  }
  command.action = html ? ViewerCommand::Action::html : ViewerCommand::Action::show;
  command.path = std::string(files[0]);
  return command;
}

std::string viewerUsage() {
  return "Usage: jxkvsx-view [--html] FILE\n"
         "Shows a BBS display file (code page 437 text with the display codes @CLS@ and @XY@)\n"
         "as a caller's 80-column colour terminal shows it. On a terminal it is drawn in\n"
         "colour; when standard output is not a terminal it is written as plain UTF-8 text.\n"
         "FILE \"-\" reads standard input.\n"
         "\n"
         "  --html     write one self-contained HTML page of the screen instead\n"
         "  -h, --help show this help and exit\n"
         "  --version  show the version and exit\n"
         "\n"
         "Exit status: 0 when shown, 1 when the file cannot be read or the output written,\n"
         "2 for a usage error.\n";
}

}  // namespace jxkvsx
