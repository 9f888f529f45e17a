#pragma once

#include <string_view>

#include "terminal/terminal_guard.h"

namespace jxkvsx {

// The guard whose word the console control handler (host/signals_windows.h) acts on: the bytes
// that give the screen back, written to standard output before the console's modes
// are put back. Holding stops back (while the display writes) makes a control event wait until
// the write is done.
class HostTerminalGuard : public TerminalGuard {
 public:
  void setScreenRestore(std::string_view bytes) override;
  void holdStops() override;
  void letStopsThrough() override;
};

}  // namespace jxkvsx
