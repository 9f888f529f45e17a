/*
 * Checks the exact bytes and modes that the terminal colour functions give, case by case from
 * tables. The first two tests need only a colour pair or a COLORTERM value; the later ones build a
 * terminal entry with entryColours or directColours, or take the built-in codes, and pass it to
 * rendition or colourModeFor. Comparing whole strings catches a wrong order of sequences as well
 * as a wrong number. Colours are given in PC numbers and expected in ANSI ones, so blue is 1 in a
 * case and 4 in its bytes.
 */
#include "terminal/terminal_colours.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

namespace jxkvsx {
namespace {

// In the 16-colour cases the PC numbers must come out in ANSI order: {6, 4}, brown on red, gives
// 33 and 41. The 24-bit cases show the palette itself, where the same pair is 170;85;0 and
// 170;0;0.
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
    EXPECT_EQ(colourSequence(c.colours, c.mode, c.backgrounds), c.bytes) << "case " << c.name;
  }
}

// Covers an unset variable, both accepted words in mixed case, and values that must not match:
// "truecolor-ish" shows that the whole value is compared, not its beginning.
TEST(ColourModeFor, FromColortermInAnyCase) {
  struct Case {
    std::optional<std::string_view> colorterm;
    ColourMode mode;
  };
  const Case cases[] = {
      {std::nullopt, ColourMode::ansi16},    {"", ColourMode::ansi16},
      {"truecolor", ColourMode::trueColour}, {"24bit", ColourMode::trueColour},
      {"TrueColor", ColourMode::trueColour}, {"yes", ColourMode::ansi16},
      {"24BIT", ColourMode::trueColour},     {"truecolor-ish", ColourMode::ansi16},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(colourModeFor(c.colorterm), c.mode) << "case " << c.colorterm.value_or("(unset)");
  }
}

// sgr0 with the padding (NUL bytes) that an entry may ask for.
std::string paddedReset() {
  // The length is given because the literal has NUL bytes inside it: ESC, [, m and two NULs make
  // 5, and a string built from the pointer alone would end at the first NUL.
  return std::string("\x1b[m\0\0", 5);
}

// An entry's colours as terminfo gives them: setaf "ESC [ 3n m" (and 9n for 8 to 15), setab
// "ESC [ 4n m" (10n), for `count` colours; bold, sgr0 with a padding for the run only.
TerminalCapabilities entryColours(int count) {
  TerminalCapabilities terminal;
  // The count is kept as given even when it is 256, while the lists stop at 16 entries, the most
  // that rendition looks up.
  terminal.colours = count;
  for (int colour = 0; colour < std::min(count, 16); ++colour) {
    // The digit repeats after 7 and the prefix tells dark from bright: colour 11 gives 3, so ESC [
    // 93 m and ESC [ 103 m.
    const std::string digit = std::to_string(colour % 8);
    terminal.foreground.push_back(unpadded((colour < 8 ? "\x1b[3" : "\x1b[9") + digit + "m"));
    terminal.background.push_back(unpadded((colour < 8 ? "\x1b[4" : "\x1b[10") + digit + "m"));
  }
  terminal.bold = unpadded("\x1b[1m");
  // The two forms differ only here, so the bytes tell which form rendition took.
  terminal.resetAttributes = Sequence{paddedReset(), "\x1b[m"};
  return terminal;
}

// The mode is given directly, so it can disagree with the entry: trueColour on 8 colours still
// writes its own sequence, while ansi16 on 8 colours finds too few sequences and gives nothing.
TEST(Rendition, FromTheEntrysColours) {
  struct Case {
    const char* name;
    Colours colours;
    ColourMode mode;
    int entryColours;
    Backgrounds backgrounds;
    std::string bytes;
  };
  constexpr Backgrounds dark = Backgrounds::darkOnly;
  constexpr Backgrounds bright = Backgrounds::withBright;
  const Case cases[] = {
      {"16 colours: yellow on blue", {14, 1}, ColourMode::ansi16, 256, dark, "\x1b[93m\x1b[44m"},
      {"16 colours: brown on red", {6, 4}, ColourMode::ansi16, 16, dark, "\x1b[33m\x1b[41m"},
      {"16 colours: a bright background",
       {0, 15},
       ColourMode::ansi16,
       16,
       bright,
       "\x1b[30m\x1b[107m"},
      {"16 colours: a bright background, dark only",
       {0, 15},
       ColourMode::ansi16,
       16,
       dark,
       "\x1b[30m\x1b[47m"},
      // Eight colours: the bright foregrounds bold in their base colour, from a reset.
      {"8 colours: yellow on blue",
       {14, 1},
       ColourMode::eight,
       8,
       dark,
       paddedReset() + "\x1b[1m\x1b[33m\x1b[44m"},
      {"8 colours: light grey on black",
       {7, 0},
       ColourMode::eight,
       8,
       dark,
       paddedReset() + "\x1b[37m\x1b[40m"},
      {"8 colours: dark grey on black",
       {8, 0},
       ColourMode::eight,
       8,
       dark,
       paddedReset() + "\x1b[1m\x1b[30m\x1b[40m"},
      {"8 colours: a bright background is its base colour",
       {15, 12},
       ColourMode::eight,
       8,
       bright,
       paddedReset() + "\x1b[1m\x1b[37m\x1b[41m"},
      {"no colours", {14, 1}, ColourMode::none, 0, dark, ""},
      {"24-bit, as today",
       {6, 4},
       ColourMode::trueColour,
       8,
       dark,
       "\x1b[38;2;170;85;0;48;2;170;0;0m"},
      {"16 colours asked of an entry of 8", {14, 1}, ColourMode::ansi16, 8, dark, ""},
  };
  for (const Case& c : cases) {
    // The bare argument is left at its default here, so the resets in the expected bytes carry
    // their padding.
    EXPECT_EQ(rendition(c.colours, c.mode, c.backgrounds, entryColours(c.entryColours)), c.bytes)
        << "case " << c.name;
  }
  // For a signal handler: without the padding.
  EXPECT_EQ(rendition({14, 1}, ColourMode::eight, dark, entryColours(8), true),
            "\x1b[m\x1b[1m\x1b[33m\x1b[44m");
  // The built-in codes join both colours in one sequence.
  EXPECT_EQ(rendition({14, 1}, ColourMode::ansi16, dark, builtInXtermCapabilities()),
            "\x1b[93;44m");
}

// An entry of `count` colours that says it takes 24-bit colours too (RGB or Tc).
TerminalCapabilities directColours(int count) {
  TerminalCapabilities terminal = entryColours(count);
  // The flag lets COLORTERM be believed, but alone it leaves an entry of 8 colours at eight.
  terminal.directColour = true;
  return terminal;
}

// COLORTERM can only raise a mode that the entry allows: truecolor leaves plain 8 colours at
// eight, lifts 16 to trueColour, and cannot help an entry without colours, which gives none before
// the variable is read.
TEST(ColourModeFor, FromTheEntryAndColorterm) {
  struct Case {
    const char* name;
    TerminalCapabilities capabilities;
    std::optional<std::string_view> colorterm;
    ColourMode mode;
  };
  const Case cases[] = {
      {"256 colours", entryColours(256), std::nullopt, ColourMode::ansi16},
      {"16 colours", entryColours(16), std::nullopt, ColourMode::ansi16},
      {"8 colours", entryColours(8), std::nullopt, ColourMode::eight},
      {"8 colours, truecolor", entryColours(8), "truecolor", ColourMode::eight},
      {"16 colours, truecolor", entryColours(16), "truecolor", ColourMode::trueColour},
      {"8 colours with RGB, truecolor", directColours(8), "truecolor", ColourMode::trueColour},
      {"8 colours with RGB", directColours(8), std::nullopt, ColourMode::eight},
      {"no colours", entryColours(0), std::nullopt, ColourMode::none},
      {"no colours, 24bit", entryColours(0), "24bit", ColourMode::none},
      {"built in", builtInXtermCapabilities(), std::nullopt, ColourMode::ansi16},
      {"built in, truecolor", builtInXtermCapabilities(), "TrueColor", ColourMode::trueColour},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(colourModeFor(c.capabilities, c.colorterm), c.mode) << "case " << c.name;
  }
}

}  // namespace
}  // namespace jxkvsx
