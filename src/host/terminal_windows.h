#pragma once

// The Windows console as the run uses it: taken into virtual-terminal mode with UTF-8 output
// for the terminal display, and given back on every way out, Ctrl-C and Ctrl-Break included.

#include <string_view>

#include "base/interruptions.h"
#include "terminal/terminal_display.h"
#include "terminal/terminal_guard.h"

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
  friend bool operator==(const ConsoleFacts&, const ConsoleFacts&) = default;
};

// Looks at standard output and the console it belongs to.
ConsoleFacts consoleFactsOfTheProcess();

// Whether the console on standard output is seen by someone: a console, on the interactive
// window station, with a window that is shown, or that stands in for a terminal program's.
// Otherwise the run is headless and can never wait for a key nobody can press.
bool consoleIsSeen(const ConsoleFacts& facts);

// The exit status of a run ended by a console control event, as the signal the event stands
// for ends it on Linux (128 + its number): Ctrl-C and Ctrl-Break are SIGINT (130), closing the
// console window SIGHUP (129), a logoff or a shutdown SIGTERM (143). 0 for an unknown event.
int statusOfControlEvent(unsigned long event);

// Installs the console control handler; main calls it once, first. Ctrl-C, Ctrl-Break, closing
// the window, logoff and shutdown give the console back as the guard and the console below
// were last told and end the program with statusOfControlEvent. The handler runs on a thread of
// its own, which Windows starts for each event; it agrees with the run's thread through one
// lock over everything it reads: while the display writes, or while the interruptions are held
// back, an event only waits, and the run's thread ends the program when it lets it through.
// A crash gives the console back too, and the program then dies of it as it would have.
void installConsoleControlHandler();

// Standard output's console, taken for the terminal display for the life of the object: its
// output mode gains virtual-terminal processing and its output code page becomes UTF-8; both are
// put back, and the keys typed during the run are dropped from the console's input so that
// nothing of them reaches the shell, when the object is destroyed or a control event ends the
// program.
class WindowsConsole {
 public:
  WindowsConsole();
  ~WindowsConsole();
  WindowsConsole(const WindowsConsole&) = delete;
  WindowsConsole& operator=(const WindowsConsole&) = delete;

  // The console took virtual-terminal processing; without it no control sequence may be sent.
  bool virtualTerminal() const { return virtualTerminal_; }

 private:
  bool virtualTerminal_ = false;
};

// The guard whose word the control handler acts on: the bytes that give the screen and the
// bell back, written to standard output before the console's modes are put back. Holding stops
// back (while the display writes) makes a control event wait until the write is done.
class ConsoleGuard : public TerminalGuard {
 public:
  void setScreenRestore(std::string_view bytes) override;
  void setBellRestore(std::string_view bytes) override;
  void holdStops() override;
  void letStopsThrough() override;
};

// Holds back the control events that end the program, and lets them through; an event that
// came in between ends the program in letThrough.
class ConsoleInterruptions : public Interruptions {
 public:
  void holdBack() override;
  void letThrough() override;
};

// The window of standard output's console: its size as the console tells it, 25 x 80 when it
// does not; a resize as the size found differing from the one last told.
class WindowsTerminalWindow : public TerminalWindow {
 public:
  TerminalSize size() override;
  bool takeResize() override;

 private:
  TerminalSize last_;
  bool known_ = false;
};

}  // namespace jxkvsx
