/*
 * Each function stages a run on a fresh ConsoleRig up to one point and returns page 1 as it stands
 * there. The stages build on one another: welcome screen, analysis window, then gauge, in that
 * drawing order.
 */
#include "testing/run_pages.h"

#include <cstdint>

#include "console/progress_gauge.h"
#include "console/screens.h"
#include "testing/console_rig.h"

namespace jxkvsx::testing {

Page welcomeRunPage() {
  ConsoleRig rig({.onRunPage = true});
  showWelcomeScreen(rig.console, rig.clock);
  return rig.console.page(1);
}

Page analysisWindowRunPage() {
  ConsoleRig rig({.onRunPage = true});
  showWelcomeScreen(rig.console, rig.clock);
  drawAnalysisWindow(rig.console);
  return rig.console.page(1);
}

Page gaugeRunPage(int lineTotal, int linesScanned) {
  ConsoleRig rig({.onRunPage = true});
  showWelcomeScreen(rig.console, rig.clock);
  drawAnalysisWindow(rig.console);
  ProgressGauge gauge;
  prepareGauge(rig.console, gauge, static_cast<std::int16_t>(lineTotal));
  // Line numbers start at 1 and go up one at a time; zero linesScanned leaves the gauge just
  // prepared.
  for (int line = 1; line <= linesScanned; ++line) {
    advanceGauge(rig.console, gauge, static_cast<std::int16_t>(line));
  }
  return rig.console.page(1);
}

}  // namespace jxkvsx::testing
