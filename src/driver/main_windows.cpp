// The program entry on Windows: reads what the run needs of its environment, builds the real
// operating system's seams once and hands them to the run.

#include <windows.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/headless_display.h"
#include "console/silent_speaker.h"
#include "driver/analyzer.h"
#include "files/drive_table.h"
#include "host/clock_windows.h"
#include "host/drives_windows.h"
#include "host/fd_sink_windows.h"
#include "host/file_system_windows.h"
#include "host/keyboard_windows.h"
#include "host/terminal_windows.h"
#include "terminal/display_choice.h"
#include "terminal/terminal_display.h"
#include "terminal/terminal_speaker.h"

namespace {

// The drive letters the host maps to directories, as JXKVSX_DRIVE_C=D:\Boards\C says for C:.
// Which directory a letter stands for is the machine's to say, like its terminal.
std::vector<jxkvsx::DriveMapping> driveMappingsOfTheEnvironment() {
  std::vector<jxkvsx::DriveMapping> mappings;
  std::wstring name = L"JXKVSX_DRIVE_?";
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    name.back() = static_cast<wchar_t>(letter);
    const DWORD size = GetEnvironmentVariableW(name.c_str(), nullptr, 0);
    if (size == 0) continue;
    std::wstring directory(size, L'\0');
    directory.resize(GetEnvironmentVariableW(name.c_str(), directory.data(), size));
    // Host paths are code page 437 here; a directory whose name that code page cannot spell is
    // never found, and the drive is then unavailable.
    mappings.emplace_back(letter, jxkvsx::codePage437NameOf(directory));
  }
  return mappings;
}

// One run on the display chosen. Everything that changes the console is owned here, so that it
// is given back when the run returns or an exception leaves it.
int runOnChosenDisplay(bool consoleSeen, jxkvsx::ByteSink& standardOutput,
                       jxkvsx::ByteSink& standardError) {
  jxkvsx::HostFileSystem files;
  jxkvsx::WindowsClock clock;
  jxkvsx::ConsoleInterruptions interruptions;
  jxkvsx::ConsoleGuard guard;
  jxkvsx::WindowsKeyboard keyboard(GetStdHandle(STD_INPUT_HANDLE));
  jxkvsx::WindowsTerminalWindow window;
  // Taken before the display is built, given back after it is gone.
  std::optional<jxkvsx::WindowsConsole> console;
  if (consoleSeen) console.emplace();
  // The built-in sequences in UTF-8 (there is no terminfo here); a console without
  // virtual-terminal processing is a terminal without cursor control, which has no run page.
  const char* term = console && console->virtualTerminal() ? jxkvsx::kConsoleTerminalType : nullptr;
  const jxkvsx::DisplayChoice choice =
      jxkvsx::chooseDisplay(consoleSeen, term, std::nullopt, std::getenv("COLORTERM"), true);
  std::unique_ptr<jxkvsx::Display> display;
  std::unique_ptr<jxkvsx::Speaker> speaker;
  if (choice.terminal) {
    display = std::make_unique<jxkvsx::TerminalDisplay>(standardOutput, window, choice, &guard);
    speaker = std::make_unique<jxkvsx::TerminalSpeaker>(
        standardOutput, choice.rendering.capabilities.bell, false, &guard);
  } else {
    display = std::make_unique<jxkvsx::HeadlessDisplay>(standardOutput);
    speaker = std::make_unique<jxkvsx::SilentSpeaker>();
  }
  const jxkvsx::DriveTable drives = jxkvsx::hostDrives(driveMappingsOfTheEnvironment(), files);
  jxkvsx::Platform platform{files, *display, keyboard, clock, *speaker, standardError, drives};
  platform.interruptions = &interruptions;
  return jxkvsx::runAnalyzer(platform).exitStatus;
}

}  // namespace

int main() {
  jxkvsx::installConsoleControlHandler();
  const bool consoleSeen = jxkvsx::consoleIsSeen(jxkvsx::consoleFactsOfTheProcess());
  jxkvsx::FdSink standardOutput(1);
  jxkvsx::FdSink standardError(2);
  try {
    return runOnChosenDisplay(consoleSeen, standardOutput, standardError);
  } catch (...) {
    // The console was given back as the run's seams were destroyed.
    standardError.write("jxkvsx: unexpected failure\n");
    return 0;
  }
}
