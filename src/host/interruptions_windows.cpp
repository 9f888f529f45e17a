/*
 * Hands both calls on with the same EndingWait value, so that hold and release concern one wait.
 */
#include "host/interruptions_windows.h"

#include "host/signals_windows.h"

namespace jxkvsx {

void HostInterruptions::holdBack() {
  holdEndings(EndingWait::reportOpen);
}

void HostInterruptions::letThrough() {
  letEndingsThrough(EndingWait::reportOpen);
}

}  // namespace jxkvsx
