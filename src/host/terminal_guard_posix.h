#pragma once

#include <termios.h>

#include <string_view>

#include "terminal/terminal_guard.h"

namespace jxkvsx {

// The guard of a POSIX terminal, which also puts the keyboard's terminal mode back.
class KeyboardModeGuard : public TerminalGuard {
 public:
  // The mode to put back on terminal `fd` (the keyboard's), copied; null when it needs none.
  virtual void setKeyboardRestore(int fd, const termios* mode) = 0;
};

// The guard whose word the signal handlers (host/signals_posix.h) act on.
class HostTerminalGuard : public KeyboardModeGuard {
 public:
  // Written to standard output.
  void setScreenRestore(std::string_view bytes) override;
  // Written to standard output when the program continues after a stop.
  void setScreenResume(std::string_view bytes) override;
  // SIGTSTP blocked and unblocked.
  void holdStops() override;
  void letStopsThrough() override;
  // Put back on `fd`, whose unread input is then discarded.
  void setKeyboardRestore(int fd, const termios* mode) override;
};

}  // namespace jxkvsx
