#include "testing/run_pages.h"

#include <cstdint>

#include "console/progress_gauge.h"
#include "console/screens.h"
#include "console/text_console.h"
#include "testing/fakes.h"

namespace jxkvsx::testing {
namespace {

struct Console {
  Console() { showRunPage(console); }
  MemoryDisplay display;
  ScriptedKeyboard keyboard;
  FakeClock clock;
  TextConsole console{display, keyboard, clock};
};

}  // namespace

Page welcomeRunPage() {
  Console c;
  showWelcomeScreen(c.console, c.clock);
  return c.console.page(1);
}

Page analysisWindowRunPage() {
  Console c;
  showWelcomeScreen(c.console, c.clock);
  drawAnalysisWindow(c.console);
  return c.console.page(1);
}

Page gaugeRunPage(int lineTotal, int linesScanned) {
  Console c;
  showWelcomeScreen(c.console, c.clock);
  drawAnalysisWindow(c.console);
  ProgressGauge gauge;
  prepareGauge(c.console, gauge, static_cast<std::int16_t>(lineTotal));
  for (int line = 1; line <= linesScanned; ++line) {
    advanceGauge(c.console, gauge, static_cast<std::int16_t>(line));
  }
  return c.console.page(1);
}

}  // namespace jxkvsx::testing
