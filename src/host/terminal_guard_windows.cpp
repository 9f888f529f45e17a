/*
 * Hands the screen's bytes to the control handler's store, and makes endings wait under the reason
 * displayWrites while stops are held.
 */
#include "host/terminal_guard_windows.h"

#include "host/signals_windows.h"

namespace jxkvsx {

void HostTerminalGuard::setScreenRestore(std::string_view bytes) {
  keepRestorePart(RestorePart::screen, bytes);
}

void HostTerminalGuard::holdStops() {
  holdEndings(EndingWait::displayWrites);
}

void HostTerminalGuard::letStopsThrough() {
  letEndingsThrough(EndingWait::displayWrites);
}

}  // namespace jxkvsx
