// The program entry: reads what the run needs of its environment, builds the real operating
// system's seams once and hands them to the run.

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/headless_display.h"
#include "console/silent_speaker.h"
#include "driver/analyzer.h"
#include "files/drive_table.h"
#include "host/clock_posix.h"
#include "host/drives_posix.h"
#include "host/fd_sink_posix.h"
#include "host/file_system_posix.h"
#include "host/keyboard_posix.h"
#include "host/terminal_posix.h"
#include "host/terminfo_posix.h"
#include "terminal/display_choice.h"
#include "terminal/terminal_display.h"
#include "terminal/terminal_speaker.h"

namespace {

// Descriptors 0, 1 and 2 are opened on /dev/null where they are closed, so that no file the
// run opens can take their place.
void ensureStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) == -1) {
      const int opened = ::open("/dev/null", O_RDWR);
      if (opened > 2) ::close(opened);
    }
  }
}

// The drive letters the host maps to directories, as JXKVSX_DRIVE_C=/srv/bbs/c says for C:.
// Which directory a letter stands for is the machine's to say, like its terminal.
std::vector<jxkvsx::DriveMapping> driveMappingsOfTheEnvironment() {
  std::vector<jxkvsx::DriveMapping> mappings;
  std::string name = "JXKVSX_DRIVE_?";
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    name.back() = letter;
    if (const char* directory = std::getenv(name.c_str())) mappings.emplace_back(letter, directory);
  }
  return mappings;
}

// One run on the display chosen. Everything that changes the terminal is owned here, so that it
// is given back when the run returns or an exception leaves it.
int runOnChosenDisplay(const jxkvsx::DisplayChoice& choice, jxkvsx::ByteSink& standardOutput,
                       jxkvsx::ByteSink& standardError, jxkvsx::SignalGuard& guard) {
  jxkvsx::HostFileSystem files;
  jxkvsx::PosixClock clock;
  jxkvsx::SignalInterruptions interruptions;
  jxkvsx::PosixKeyboard keyboard(STDIN_FILENO, &guard);
  jxkvsx::PosixTerminalWindow window(STDOUT_FILENO);
  std::unique_ptr<jxkvsx::Display> display;
  std::unique_ptr<jxkvsx::Speaker> speaker;
  if (choice.terminal) {
    display = std::make_unique<jxkvsx::TerminalDisplay>(standardOutput, window, choice, &guard);
    speaker = std::make_unique<jxkvsx::TerminalSpeaker>(
        standardOutput, choice.rendering.capabilities.bell, choice.linuxConsole, &guard);
    // Keys typed during the run are neither echoed over the screens nor left for the shell.
    keyboard.holdTerminal();
  } else {
    display = std::make_unique<jxkvsx::HeadlessDisplay>(standardOutput);
    speaker = std::make_unique<jxkvsx::SilentSpeaker>();
  }
  // With the input redirected, the terminal of the screens still echoes what is typed on it:
  // it is quieted the same way, though its keys are not read.
  std::optional<jxkvsx::PosixKeyboard> screenKeys;
  if (choice.terminal && ::isatty(STDIN_FILENO) != 1) {
    screenKeys.emplace(STDOUT_FILENO, &guard);
    screenKeys->holdTerminal();
  }
  const jxkvsx::DriveTable drives = jxkvsx::hostDrives(driveMappingsOfTheEnvironment(), files);
  jxkvsx::Platform platform{files, *display, keyboard, clock, *speaker, standardError, drives};
  platform.interruptions = &interruptions;
  return jxkvsx::runAnalyzer(platform).exitStatus;
}

// The display for this run, from standard output, TERM's terminfo entry, COLORTERM and the
// locale's character set.
jxkvsx::DisplayChoice chooseDisplayHere() {
  const bool outputIsTerminal = ::isatty(STDOUT_FILENO) == 1;
  const char* term = std::getenv("TERM");
  std::optional<jxkvsx::TerminalCapabilities> entry;
  if (outputIsTerminal) entry = jxkvsx::readTerminfo(term, STDOUT_FILENO);
  const std::optional<std::string> codeset = jxkvsx::localeCodeset();
  return jxkvsx::chooseDisplay(
      outputIsTerminal, term, entry, std::getenv("COLORTERM"),
      jxkvsx::localeIsUtf8(codeset ? codeset->c_str() : nullptr, jxkvsx::localeName()));
}

}  // namespace

int main() {
  ensureStandardDescriptors();
  // A closed pipe on standard output must not end the run; the sinks drop what cannot go out.
  std::signal(SIGPIPE, SIG_IGN);
  // Nor must a limit on file sizes (`ulimit -f`): a report write past it then fails with EFBIG,
  // a full disk (error 61) for the trap, instead of the signal killing the run.
  std::signal(SIGXFSZ, SIG_IGN);
  jxkvsx::installSignalHandlers();
  const jxkvsx::DisplayChoice choice = chooseDisplayHere();
  jxkvsx::FdSink standardOutput(STDOUT_FILENO);
  jxkvsx::FdSink standardError(STDERR_FILENO);
  jxkvsx::SignalGuard guard;
  try {
    return runOnChosenDisplay(choice, standardOutput, standardError, guard);
  } catch (...) {
    // The terminal was given back as the run's seams were destroyed.
    standardError.write("jxkvsx: unexpected failure\n");
    return 0;
  }
}
