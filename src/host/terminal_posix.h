#pragma once

// The terminal's POSIX side that the signals reach: the handlers, the guard they act on, the
// interruptions held back around the report, and the window whose resizes they note.

#include <termios.h>

#include <string_view>

#include "base/interruptions.h"
#include "host/terminal_guard_posix.h"
#include "terminal/terminal_display.h"

namespace jxkvsx {

// Installs the program's signal handlers; main calls it once. Every signal whose default action
// ends the program and that can be caught (SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGUSR1, SIGALRM, the
// realtime signals and the rest), but SIGPIPE and SIGXFSZ, gives the terminal back, as the guard
// below was last told, and then ends the program as the signal would have (its default action,
// so the status is 128 + its number). The faults SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT,
// SIGTRAP and SIGSYS do the same, but are never held back. A signal that the program was started
// with ignored stays ignored. SIGTSTP (Ctrl-Z) gives the terminal back, stops the program, and
// takes the terminal again when it continues. SIGWINCH is noted for the terminal window, and so
// is a continue after a stop.
void installSignalHandlers();

// The guard whose word the handlers act on. Each part is copied (a long one cut to fit) with the
// ending signals blocked, so that a handler never sees a part half-written.
class SignalGuard : public PosixTerminalGuard {
 public:
  // Written to standard output.
  void setScreenRestore(std::string_view bytes) override;
  // Written to standard output when the program continues after a stop.
  void setScreenResume(std::string_view bytes) override;
  // SIGTSTP blocked and unblocked.
  void holdStops() override;
  void letStopsThrough() override;
  // Written to standard output after the screen's part.
  void setBellRestore(std::string_view bytes) override;
  // Put back on `fd`, whose unread input is then discarded.
  void setKeyboardRestore(int fd, const termios* mode) override;
};

// Holds back the ending signals (not the faults) by blocking them, and lets them through by
// unblocking.
class SignalInterruptions : public Interruptions {
 public:
  void holdBack() override;
  void letThrough() override;
};

// The window of the terminal on `fd` (standard output): its size from the terminal, 25 x 80 when
// the terminal does not tell; a resize as SIGWINCH reported it.
class PosixTerminalWindow : public TerminalWindow {
 public:
  explicit PosixTerminalWindow(int fd) : fd_(fd) {}
  TerminalSize size() override;
  bool takeResize() override;

 private:
  int fd_;
};

}  // namespace jxkvsx
