#pragma once

#include "terminal/terminal_display.h"

namespace jxkvsx {

// The window of standard output's console: its size as the console tells it, 25 x 80 when it
// does not; a resize as the size found differing from the one last told.
class HostTerminalWindow : public TerminalWindow {
 public:
  TerminalSize size() override;
  bool takeResize() override;

 private:
  TerminalSize last_;
  bool known_ = false;
};

}  // namespace jxkvsx
