/*
 * Pins the exact bytes of the colour sequences and the reading of COLORTERM. Both tests are tables
 * of cases whose results are compared whole, so an extra reset or attribute in a sequence would
 * fail. The sequence cases cross the two colour modes with the two background ranges and include
 * numbers beyond each range.
 */
#include "console/terminal_colours.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace jxkvsx {
namespace {

TEST(ColourSequence, ExactBytes) {
  struct Case {
    const char* name;
    Colours colours;
    ColourMode mode;
    Backgrounds backgrounds;
    std::string bytes;
  };
  constexpr Backgrounds dark = Backgrounds::darkOnly;
  constexpr Backgrounds bright = Backgrounds::withBright;
  // PC numbers differ from ANSI ones: in brown on red, PC 6 becomes 30 + 3 and PC 4 becomes 40 +
  // 1. Yellow is PC 14, the bright partner of 6, so it takes the same offset from 90 and gives 93.
  // In 24-bit form brown is 170;85;0, with half the green of a dark yellow.
  const Case cases[] = {
      {"light grey on black", {7, 0}, ColourMode::ansi16, dark, "\x1b[37;40m"},
      {"yellow on blue", {14, 1}, ColourMode::ansi16, dark, "\x1b[93;44m"},
      {"brown on red", {6, 4}, ColourMode::ansi16, dark, "\x1b[33;41m"},
      {"dark grey on cyan", {8, 3}, ColourMode::ansi16, dark, "\x1b[90;46m"},
      {"brown on red, 24-bit",
       {6, 4},
       ColourMode::trueColour,
       dark,
       "\x1b[38;2;170;85;0;48;2;170;0;0m"},
      {"white on blue, 24-bit",
       {15, 1},
       ColourMode::trueColour,
       dark,
       "\x1b[38;2;255;255;255;48;2;0;0;170m"},
      // Dark backgrounds come out the same whichever backgrounds are shown.
      {"white on blue, bright backgrounds", {15, 1}, ColourMode::ansi16, bright, "\x1b[97;44m"},
      {"white on blue, bright backgrounds, 24-bit",
       {15, 1},
       ColourMode::trueColour,
       bright,
       "\x1b[38;2;255;255;255;48;2;0;0;170m"},
      // A bright background is a bright colour, not the blink attribute.
      {"brown on light red", {6, 12}, ColourMode::ansi16, bright, "\x1b[33;101m"},
      {"black on white", {0, 15}, ColourMode::ansi16, bright, "\x1b[30;107m"},
      {"brown on light red, 24-bit",
       {6, 12},
       ColourMode::trueColour,
       bright,
       "\x1b[38;2;170;85;0;48;2;255;85;85m"},
      // Without bright backgrounds, one above 7 shows as light grey.
      {"brown on light red, dark only", {6, 12}, ColourMode::ansi16, dark, "\x1b[33;47m"},
      {"brown on light red, dark only, 24-bit",
       {6, 12},
       ColourMode::trueColour,
       dark,
       "\x1b[38;2;170;85;0;48;2;170;170;170m"},
      {"a foreground above 15", {16, 0}, ColourMode::ansi16, bright, "\x1b[97;40m"},
      {"a background above 15", {7, 16}, ColourMode::ansi16, bright, "\x1b[37;107m"},
  };
  for (const Case& c : cases) {
    // The case name is added to a failure because the escape bytes alone are hard to tell apart.
    EXPECT_EQ(colourSequence(c.colours, c.mode, c.backgrounds), c.bytes) << "case " << c.name;
  }
}

TEST(ColourModeFor, FromColortermInAnyCase) {
  struct Case {
    std::optional<std::string_view> colorterm;
    ColourMode mode;
  };
  // The whole value must match once it is in lower case: "truecolor-ish" begins with an accepted
  // word and still gives the 16 colours.
  const Case cases[] = {
      {std::nullopt, ColourMode::ansi16},    {"", ColourMode::ansi16},
      {"truecolor", ColourMode::trueColour}, {"24bit", ColourMode::trueColour},
      {"TrueColor", ColourMode::trueColour}, {"yes", ColourMode::ansi16},
      {"24BIT", ColourMode::trueColour},     {"truecolor-ish", ColourMode::ansi16},
  };
  for (const Case& c : cases) {
    // An unset variable has no text to print, and reading an empty optional would be undefined, so
    // the label supplies a word for it.
    EXPECT_EQ(colourModeFor(c.colorterm), c.mode) << "case " << c.colorterm.value_or("(unset)");
  }
}

}  // namespace
}  // namespace jxkvsx
