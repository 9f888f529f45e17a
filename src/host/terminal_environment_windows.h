#pragma once

// What the programs read of the terminal's environment on Windows: whether anyone sees the
// console on standard output, and what it is once taken.

#include "console/screens.h"
#include "host/signals_windows.h"
#include "host/terminal_environment.h"

namespace jxkvsx {

// The terminal type a console in virtual-terminal mode is served as: one without a terminfo
// entry (Windows has no terminfo), so that the built-in xterm-like sequences serve as they are.
inline constexpr const char* kConsoleTerminalType = "windows-console";

// What main finds out about standard output, to decide whether anyone sees the console.
struct ConsoleFacts {
  // Standard output is a console (not a file, a pipe or NUL).
  bool outputIsConsole = false;
  // The process's window station is the interactive one; a task run whether or not a user is
  // logged on gets one nobody sees.
  bool windowStationVisible = false;
  // The console has a window at all (none for a process started without one).
  bool hasWindow = false;
  // That window is shown.
  bool windowVisible = false;
  // The window is the console host's own, not the hidden stand-in of a terminal program
  // (Windows Terminal's pseudo console, Wine's console on a terminal), which shows the output
  // in a window of its own.
  bool ownWindow = false;
  // How many processes are attached to the console: 1 when it is this program's alone.
  unsigned long consoleProcesses = 0;
  // The parent process is the desktop shell, explorer.exe, which gives a console program it
  // starts a window of its own that closes when the program ends.
  bool startedByTheShell = false;
  friend bool operator==(const ConsoleFacts&, const ConsoleFacts&) = default;
};

// Looks at standard output and the console it belongs to.
ConsoleFacts consoleFactsOfTheProcess();

// Whether the console on standard output is seen by someone: a console, on the interactive
// window station, with a window that is shown, or that stands in for a terminal program's.
// Otherwise the run is headless and can never wait for a key nobody can press.
bool consoleIsSeen(const ConsoleFacts& facts);

// Whether the console window closes with the run: it is seen, this program's alone, and the
// desktop shell started the program (a double-click). A prompt, a batch file or `start` shares
// its console or has another parent, and a scheduled task another parent: their screens stay.
ScreenAfterTheRun screenAfterTheRunFor(const ConsoleFacts& facts);

// The terminal's environment with standard output's console taken as `console` (null when it was
// not: nobody sees it, or nothing is shown on it): a terminal when it was taken, of type
// kConsoleTerminalType in UTF-8 when it took virtual-terminal processing, and of no type (so
// without cursor control) when it did not; COLORTERM. Windows has no terminfo and no locale for
// the console's characters: a taken console's code page is UTF-8.
TerminalEnvironment readTerminalEnvironment(const TakenConsole* console);

}  // namespace jxkvsx
