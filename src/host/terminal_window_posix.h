#pragma once

#include "terminal/terminal_display.h"

namespace jxkvsx {

// The window of the terminal on `fd` (standard output): its size from the terminal, 25 x 80 when
// the terminal does not tell; a resize as the signal handlers noted it (host/signals_posix.h).
class HostTerminalWindow : public TerminalWindow {
 public:
  explicit HostTerminalWindow(int fd) : fd_(fd) {}
  TerminalSize size() override;
  bool takeResize() override;

 private:
  int fd_;
};

}  // namespace jxkvsx
