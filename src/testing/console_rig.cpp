/*
 * Hands each setting to the fake that uses it, then sets the clock's reading limit before the run
 * page may be shown.
 */
#include "testing/console_rig.h"

#include <utility>

#include "console/screens.h"

namespace jxkvsx::testing {

ConsoleRig::ConsoleRig(ConsoleRigSettings settings)
    : display(settings.hasRunPage, settings.runPageSeen),
      keyboard(std::move(settings.keys), settings.inputEndsAfterKeys),
      clock(settings.clockStart),
      console(display, settings.startPage) {
  clock.readLimit = kClockReadLimit;
  if (settings.onRunPage) showRunPage(console);
}

}  // namespace jxkvsx::testing
