// The program entry on Windows: reads what the run needs of its environment, builds the real
// operating system's seams once and hands them to the run.

#include <windows.h>

#include <new>
#include <optional>

#include "driver/analyzer.h"
#include "files/drive_table.h"
#include "host/clock_windows.h"
#include "host/display_and_speaker.h"
#include "host/drive_mappings_windows.h"
#include "host/drives_windows.h"
#include "host/fd_sink_windows.h"
#include "host/file_system_windows.h"
#include "host/interruptions_windows.h"
#include "host/keyboard_windows.h"
#include "host/signals_windows.h"
#include "host/terminal_environment_windows.h"
#include "host/terminal_guard_windows.h"
#include "host/terminal_window_windows.h"

namespace {

// One run on the console, or without it. Everything that changes the console is owned here, so
// that it is given back when the run returns or an exception leaves it.
int runOnTheConsole(jxkvsx::ByteSink& standardOutput, jxkvsx::ByteSink& messages,
                    jxkvsx::ByteSink& standardError) {
  jxkvsx::HostFileSystem files;
  jxkvsx::HostClock clock;
  jxkvsx::HostInterruptions interruptions;
  jxkvsx::HostTerminalGuard guard;
  jxkvsx::HostKeyboard keyboard(GetStdHandle(STD_INPUT_HANDLE));
  jxkvsx::HostTerminalWindow window;
  // Taken before the display is built, given back after it is gone.
  std::optional<jxkvsx::TakenConsole> console;
  const jxkvsx::ConsoleFacts facts = jxkvsx::consoleFactsOfTheProcess();
  if (jxkvsx::consoleIsSeen(facts)) console.emplace();
  const jxkvsx::DisplayChoice choice =
      jxkvsx::displayChoiceFor(jxkvsx::readTerminalEnvironment(console ? &*console : nullptr));
  const jxkvsx::DisplayAndSpeaker screen = jxkvsx::displayAndSpeakerFor(
      choice, choice.terminal ? standardOutput : messages, window, guard);
  const jxkvsx::DriveTable drives =
      jxkvsx::hostDrives(jxkvsx::driveMappingsOfTheEnvironment(), files);
  jxkvsx::Platform platform{files,           *screen.display, keyboard, clock,
                            *screen.speaker, standardError,   drives};
  platform.interruptions = &interruptions;
  platform.screenAfterTheRun = jxkvsx::screenAfterTheRunFor(facts);
  return jxkvsx::runAnalyzer(platform).exitStatus;
}

}  // namespace

int main() {
  jxkvsx::installSignalHandlers();
  jxkvsx::FdSink standardOutput(1);
  jxkvsx::FdSink standardError(2);
  // Without a screen the messages go to standard output, or to standard error where it cannot
  // take them.
  jxkvsx::FallbackSink messages(standardOutput, standardError);
  try {
    return runOnTheConsole(standardOutput, messages, standardError);
  } catch (const std::bad_alloc&) {
    // Memory ran out where the run's trap cannot see it; the console was given back as the
    // run's seams were destroyed.
    jxkvsx::tellOutOfMemory(messages);
    return 0;
  } catch (...) {
    standardError.write("jxkvsx: unexpected failure\n");
    return 0;
  }
}
