/*
 * Checks the two treatments of terminfo delays and the built-in xterm table against literal bytes.
 * The delay tests run tables of cases through one loop each, covering accepted delays, near misses
 * that must stay as text, and the conditions under which padding is sent or left out. The expected
 * pad counts are worked out by hand from the delay and the line speed, so they also pin the
 * rounding down.
 */
#include "terminal/terminal_capabilities.h"

#include <gtest/gtest.h>

#include <string>

#include "console/page.h"

namespace jxkvsx {
namespace {

TEST(WithoutPadding, TakesOutEveryDelay) {
  struct Case {
    const char* capability;
    const char* bare;
  };
  // Parameter codes such as "%p1%d" must come through untouched, since only the delays are taken
  // out.
  const Case cases[] = {
      {"\x1b[H\x1b[J$<50>", "\x1b[H\x1b[J"},
      {"\x1b[m\x0f$<2>", "\x1b[m\x0f"},
      {"$<5>\x1b[%i%p1%d;%p2%dH", "\x1b[%i%p1%d;%p2%dH"},
      {"a$<2.5*/>b$<10/>c$<3*>d", "abcd"},
      // Not delays: kept as they are.
      {"$<>", "$<>"},
      {"$<x>", "$<x>"},
      {"$<5", "$<5"},
      {"$5>", "$5>"},
      {"$<1.2.3>", "$<1.2.3>"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(withoutPadding(c.capability), c.bare) << "case " << c.capability;
  }
}

TEST(WithPadding, DelaysAsTheEntryAndTheLineSpeedAskForThem) {
  struct Case {
    const char* name;
    const char* capability;
    PaddingRules rules;
    std::string padded;
  };
  // Built from a count because a literal holding NULs would be cut at the first one when turned
  // into a string.
  const auto nuls = [](std::size_t count) { return std::string(count, '\0'); };
  // Each count is tenths of a millisecond times the speed, divided by 90000: 500 at 19200 give
  // 106, 25 at 115200 give 32, and 50 at 9000 give 5.
  const Case cases[] = {
      // 50 ms at 38400 bits a second, nine bits a character: 213 pad characters.
      {"no flow control", "A$<50>B", {38400, false, -1, false, '\0'}, "A" + nuls(213) + "B"},
      {"flow control", "A$<50>B", {38400, true, -1, false, '\0'}, "AB"},
      {"a mandatory delay with flow control",
       "A$<50/>",
       {38400, true, -1, false, '\0'},
       "A" + nuls(213)},
      {"below the padding speed", "A$<50>", {9600, false, 19200, false, '\0'}, "A"},
      {"at the padding speed", "A$<50>", {19200, false, 19200, false, '\0'}, "A" + nuls(106)},
      {"no pad character", "A$<50/>", {38400, false, -1, true, '\0'}, "A"},
      {"the entry's pad character", "$<5>A", {9000, false, -1, false, '*'}, "*****A"},
      {"tenths of a millisecond", "A$<2.5>", {115200, false, -1, false, '\0'}, "A" + nuls(32)},
      {"hundredths are not counted", "A$<2.59>", {115200, false, -1, false, '\0'}, "A" + nuls(32)},
      {"proportional to one line", "A$<10*>", {38400, false, -1, false, '\0'}, "A" + nuls(42)},
      // 3,000 tenths times 921,600 is past what a 32-bit long holds.
      {"a long delay at the fastest line speed",
       "A$<300/>",
       {921600, false, -1, false, '\0'},
       "A" + nuls(30720)},
      {"no terminal", "A$<50>", {0, false, -1, false, '\0'}, "A"},
      {"not a delay", "A$<x>", {38400, false, -1, false, '\0'}, "A$<x>"},
  };
  for (const Case& c : cases) {
    // The case's name is reported, as several cases share the same capability text.
    EXPECT_EQ(withPadding(c.capability, c.rules), c.padded) << "case " << c.name;
  }
}

TEST(BuiltInXtermCapabilities, TheBytesOfAnXtermLikeTerminal) {
  const TerminalCapabilities terminal = builtInXtermCapabilities();
  EXPECT_EQ(terminal.enterAlternateScreen, unpadded("\x1b[?1049h"));
  EXPECT_EQ(terminal.leaveAlternateScreen, unpadded("\x1b[?1049l"));
  EXPECT_EQ(terminal.hideCursor, unpadded("\x1b[?25l"));
  EXPECT_EQ(terminal.showCursor, unpadded("\x1b[?25h"));
  EXPECT_EQ(terminal.resetAttributes, unpadded("\x1b[0m"));
  EXPECT_EQ(terminal.bell, "\a");
  // Fatal on a mismatch, because the element checks below would read outside a shorter table.
  ASSERT_EQ(terminal.cursorTo.size(), std::size_t{kRows} * kColumns);
  EXPECT_EQ(terminal.cursorTo.front(), "\x1b[1;1H");
  // Index kColumns + 4 skips the whole first row and four cells of the second, which is row 2,
  // column 5.
  EXPECT_EQ(terminal.cursorTo[std::size_t{kColumns} + 4], "\x1b[2;5H");
  // This also fixes the page at 25 rows of 80 columns.
  EXPECT_EQ(terminal.cursorTo.back(), "\x1b[25;80H");
  EXPECT_TRUE(terminal.joinedColours);
  EXPECT_EQ(terminal.colours, 16);
  EXPECT_TRUE(terminal.hasAlternateScreen());
  EXPECT_TRUE(terminal.hasCursorAddressing());
  // The built-in table sets no line-drawing pairs or sequences, so this must be false.
  EXPECT_FALSE(terminal.hasLineDrawing());
}

}  // namespace
}  // namespace jxkvsx
