#pragma once

#include <termios.h>

#include "terminal/terminal_guard.h"

namespace jxkvsx {

// The guard of a POSIX terminal, which also puts the keyboard's terminal mode back.
class PosixTerminalGuard : public TerminalGuard {
 public:
  // The mode to put back on terminal `fd` (the keyboard's), copied; null when it needs none.
  virtual void setKeyboardRestore(int fd, const termios* mode) = 0;
};

}  // namespace jxkvsx
