// jxkvsx-view on Windows: reads the command line and the environment, then shows the file as it
// reads it.

#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/command_line_windows.h"
#include "host/fd_sink_windows.h"
#include "host/input_file_windows.h"
#include "host/signals_windows.h"
#include "host/terminal_environment_windows.h"
#include "viewer/viewer_command.h"
#include "viewer/viewer_run.h"

int main() {
  try {
    // Ctrl-C gives the console back as it does to the analyzer.
    jxkvsx::installSignalHandlers();
    const std::vector<std::string> words = jxkvsx::commandLineArguments();
    const jxkvsx::ViewerCommand command =
        jxkvsx::parseViewerArguments(std::vector<std::string_view>(words.begin(), words.end()));
    jxkvsx::FdSink output(1);
    jxkvsx::FdSink errors(2, jxkvsx::LineEnds::text);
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
    // A console that someone sees is set up as for the analyzer's run, virtual-terminal mode and
    // UTF-8, and given back at the end; without virtual-terminal mode it gets plain text.
    std::optional<jxkvsx::TakenConsole> console;
    std::optional<jxkvsx::TerminalRendering> terminal;
    if (command.action == jxkvsx::ViewerCommand::Action::show &&
        jxkvsx::consoleIsSeen(jxkvsx::consoleFactsOfTheProcess())) {
      console.emplace();
      const jxkvsx::DisplayChoice choice =
          jxkvsx::displayChoiceFor(jxkvsx::readTerminalEnvironment(&*console));
      if (console->virtualTerminal()) terminal = choice.rendering;
    }
    const jxkvsx::ShowResult result = jxkvsx::showAsAsked(command, *file, terminal, "/\\:", output);
    return jxkvsx::statusOfShowing(command, result, file->error(), output.error(), errors);
  } catch (const std::bad_alloc&) {
    // Written as it stands: making a message could need memory too.
    jxkvsx::writeAll(2, "jxkvsx-view: out of memory\n");
    return 1;
  }
}
