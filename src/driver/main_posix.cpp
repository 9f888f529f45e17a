// The program entry: reads what the run needs of its environment, builds the real operating
// system's seams once and hands them to the run.

#include <unistd.h>

#include <memory>
#include <new>
#include <optional>

#include "driver/analyzer.h"
#include "files/drive_table.h"
#include "host/clock_posix.h"
#include "host/console_tone_posix.h"
#include "host/display_and_speaker.h"
#include "host/drive_mappings_posix.h"
#include "host/drives_posix.h"
#include "host/fd_sink_posix.h"
#include "host/file_system_posix.h"
#include "host/interruptions_posix.h"
#include "host/keyboard_posix.h"
#include "host/signals_posix.h"
#include "host/standard_descriptors_posix.h"
#include "host/terminal_environment_posix.h"
#include "host/terminal_guard_posix.h"
#include "host/terminal_window_posix.h"

namespace {

// One run on the display chosen. Everything that changes the terminal is owned here, so that it
// is given back when the run returns or an exception leaves it.
int runOnChosenDisplay(const jxkvsx::DisplayChoice& choice, jxkvsx::ByteSink& standardOutput,
                       jxkvsx::ByteSink& messages, jxkvsx::ByteSink& standardError,
                       jxkvsx::HostTerminalGuard& guard) {
  jxkvsx::HostFileSystem files;
  jxkvsx::HostClock clock;
  jxkvsx::HostInterruptions interruptions;
  jxkvsx::HostKeyboard keyboard(STDIN_FILENO, &guard);
  jxkvsx::HostTerminalWindow window(STDOUT_FILENO);
  const std::unique_ptr<jxkvsx::HostConsoleTone> tone =
      jxkvsx::HostConsoleTone::ofTerminal(STDOUT_FILENO);
  const jxkvsx::DisplayAndSpeaker screen = jxkvsx::displayAndSpeakerFor(
      choice, choice.terminal ? standardOutput : messages, window, guard, tone.get());
  // Keys typed during the run are neither echoed over the screens nor left for the shell; with
  // the input redirected, the terminal of the screens still echoes what is typed on it, and is
  // quieted the same way, though its keys are not read.
  std::optional<jxkvsx::HostKeyboard> screenKeys;
  if (choice.terminal) {
    keyboard.holdTerminal();
    if (::isatty(STDIN_FILENO) != 1) screenKeys.emplace(STDOUT_FILENO, &guard).holdTerminal();
  }
  const jxkvsx::DriveTable drives =
      jxkvsx::hostDrives(jxkvsx::driveMappingsOfTheEnvironment(), files);
  jxkvsx::Platform platform{files,           *screen.display, keyboard, clock,
                            *screen.speaker, standardError,   drives};
  platform.interruptions = &interruptions;
  return jxkvsx::runAnalyzer(platform).exitStatus;
}

}  // namespace

int main() {
  const jxkvsx::ClosedDescriptors closed = jxkvsx::ensureStandardDescriptors();
  jxkvsx::installSignalHandlers();
  jxkvsx::FdSink standardOutput(STDOUT_FILENO);
  jxkvsx::FdSink standardError(STDERR_FILENO);
  // Without a screen the messages go to standard output, or to standard error where it cannot
  // take them.
  jxkvsx::FallbackSink messages(standardOutput, standardError, !closed.output);
  try {
    const jxkvsx::DisplayChoice choice =
        jxkvsx::displayChoiceFor(jxkvsx::readTerminalEnvironment(STDOUT_FILENO));
    jxkvsx::HostTerminalGuard guard;
    return runOnChosenDisplay(choice, standardOutput, messages, standardError, guard);
  } catch (const std::bad_alloc&) {
    // Memory ran out where the run's trap cannot see it; the terminal was given back as the
    // run's seams were destroyed.
    jxkvsx::tellOutOfMemory(messages);
    return 0;
  } catch (...) {
    standardError.write("jxkvsx: unexpected failure\n");
    return 0;
  }
}
