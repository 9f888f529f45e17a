// jxkvsx-view on a POSIX host: reads the command line and the environment, then shows the file
// as it reads it.

#include <unistd.h>

#include <new>
#include <optional>
#include <string_view>
#include <vector>

#include "host/fd_sink_posix.h"
#include "host/input_file_posix.h"
#include "host/terminal_environment_posix.h"
#include "viewer/viewer_command.h"
#include "viewer/viewer_run.h"

int main(int argc, char** argv) {
  try {
    const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const jxkvsx::ViewerCommand command = jxkvsx::parseViewerArguments(arguments);
    jxkvsx::FdSink output(STDOUT_FILENO);
    jxkvsx::FdSink errors(STDERR_FILENO);
    if (!jxkvsx::showsAFile(command)) {
      return jxkvsx::answerWithoutShowing(command, JXKVSX_VERSION, output, errors);
    }
    std::optional<jxkvsx::HostInputFile> file;
    if (command.path == "-") {
      file.emplace();
    } else {
      file.emplace(command.path);
    }
    if (!file->opened()) return jxkvsx::refuseUnopened(command, file->error(), errors);
    // A terminal is served as the analyzer's run serves it: its terminfo entry, COLORTERM, the
    // locale.
    std::optional<jxkvsx::TerminalRendering> terminal;
    if (command.action == jxkvsx::ViewerCommand::Action::show) {
      const jxkvsx::DisplayChoice choice =
          jxkvsx::displayChoiceFor(jxkvsx::readTerminalEnvironment(STDOUT_FILENO));
      if (choice.terminal) terminal = choice.rendering;
    }
    const jxkvsx::ShowResult result = jxkvsx::showAsAsked(command, *file, terminal, "/", output);
    return jxkvsx::statusOfShowing(command, result, file->error(), output.error(), errors);
  } catch (const std::bad_alloc&) {
    // Written as it stands: making a message could need memory too.
    jxkvsx::writeAll(STDERR_FILENO, "jxkvsx-view: out of memory\n");
    return 1;
  }
}
