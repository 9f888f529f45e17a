#pragma once

// The text console as the tests of the console and its screens drive it, with the seams the
// screens read beside it.

#include <deque>
#include <string>

#include "base/clock_reading.h"
#include "console/page.h"
#include "console/text_console.h"
#include "testing/fakes.h"

namespace jxkvsx::testing {

// How a console rig starts; each member left out keeps its default. Declared in the order
// that designated initializers must follow.
struct ConsoleRigSettings {
  // Whether the memory display has the run page, and whether anyone sees it.
  bool hasRunPage = true;
  bool runPageSeen = true;
  // Page 0 as the operator left it.
  Page startPage{};
  // Whether the run page is written and shown before the test begins, as showRunPage leaves it.
  bool onRunPage = false;
  // The clock's first reading.
  ClockReading clockStart = kFakeClockStart;
  // The keys the keyboard gives, in order ("" a poll that finds none), and whether its input
  // ends after them.
  std::deque<std::string> keys{};
  bool inputEndsAfterKeys = false;
};

// A text console on a memory display, with the scripted keyboard and the fake clock that the
// screens take beside it. The clock throws after kClockReadLimit readings, so that a pause
// that never ends fails the test instead of hanging it.
struct ConsoleRig {
  static constexpr int kClockReadLimit = 10000;

  explicit ConsoleRig(ConsoleRigSettings settings = {});
  ConsoleRig(const ConsoleRig&) = delete;
  ConsoleRig& operator=(const ConsoleRig&) = delete;

  MemoryDisplay display;
  ScriptedKeyboard keyboard;
  FakeClock clock;
  TextConsole console;
};

}  // namespace jxkvsx::testing
