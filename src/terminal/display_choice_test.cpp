/*
 * Tables of cases pin down which display, colours and characters follow from the environment. One
 * test has no terminfo entry and varies TERM and COLORTERM; another keeps TERM fixed and varies
 * the entry, starting from the complete one that entryWith builds. The remaining tests cover
 * refused names that do have an entry, and the choice between codeset and locale name. Everything
 * is passed in as arguments, so the results do not depend on the host's own terminal or locale.
 */
#include "terminal/display_choice.h"

#include <gtest/gtest.h>

#include <optional>

namespace jxkvsx {
namespace {

// What a choice decides, without the sequences themselves.
struct Decided {
  bool terminal;
  bool runPage;
  ColourMode colours;
  friend bool operator==(const Decided&, const Decided&) = default;
};

// The capabilities and the character set are left out, so a test that cares about them has to
// check them itself.
Decided decided(const DisplayChoice& choice) {
  return Decided{choice.terminal, choice.runPage, choice.rendering.colourMode};
}

// GoogleTest finds this operator through the type's namespace and uses it to print both values
// when a comparison fails. The colour mode is cast because a scoped enumeration has no stream
// output of its own.
std::ostream& operator<<(std::ostream& out, const Decided& d) {
  return out << "{terminal " << d.terminal << ", runPage " << d.runPage << ", colours "
             << static_cast<int>(d.colours) << "}";
}

// For a terminal type without an entry on the host, as the table below has them all.
TEST(ChooseDisplay, FromTheTerminalAndItsVariables) {
  struct Case {
    const char* name;
    bool outputIsTerminal;
    const char* term;
    const char* colorterm;
    Decided choice;
  };
  // The colour mode here is just the default of a rendering that was never filled in; TERM and
  // COLORTERM have no effect on redirected output.
  const Decided headless{false, false, ColourMode::ansi16};
  const Decided ansi{true, true, ColourMode::ansi16};
  const Decided trueColour{true, true, ColourMode::trueColour};
  // Without cursor control the terminal gets no colour codes.
  const Decided singlePage{true, false, ColourMode::none};
  // COLORTERM counts in any letter case but only as a whole word, so "TRUECOLOR-ish" changes
  // nothing. TERM is also compared as a whole, which is why "dumb-ish" is treated as an ordinary
  // terminal without an entry. A refused TERM wins over COLORTERM.
  const Case cases[] = {
      {"redirected output", false, "xterm-256color", "truecolor", headless},
      {"redirected output, no TERM", false, nullptr, nullptr, headless},
      {"xterm", true, "xterm-256color", nullptr, ansi},
      {"screen", true, "screen", "", ansi},
      {"COLORTERM truecolor", true, "xterm-256color", "truecolor", trueColour},
      {"COLORTERM 24bit", true, "tmux-256color", "24bit", trueColour},
      {"COLORTERM of another kind", true, "xterm", "yes", ansi},
      {"COLORTERM TrueColor", true, "xterm-256color", "TrueColor", trueColour},
      {"COLORTERM 24BIT", true, "xterm-256color", "24BIT", trueColour},
      {"COLORTERM TRUECOLOR-ish", true, "xterm-256color", "TRUECOLOR-ish", ansi},
      {"COLORTERM TrueColor without a run page", true, "dumb", "TrueColor", singlePage},
      {"the Linux console", true, "linux", nullptr, ansi},
      {"TERM unset", true, nullptr, "truecolor", singlePage},
      {"TERM empty", true, "", nullptr, singlePage},
      {"TERM dumb", true, "dumb", nullptr, singlePage},
      {"TERM unknown", true, "unknown", nullptr, singlePage},
      {"a TERM that only starts like dumb", true, "dumb-ish", nullptr, ansi},
  };
  for (const Case& c : cases) {
    const DisplayChoice choice =
        chooseDisplay(c.outputIsTerminal, c.term, std::nullopt, c.colorterm, true);
    EXPECT_EQ(decided(choice), c.choice) << "case " << c.name;
    // Without an entry, a terminal that gets the run page must have the built-in sequences
    // unchanged. The other cases have either no terminal or no control sequences.
    if (choice.runPage) {
      EXPECT_EQ(choice.rendering.capabilities, builtInXtermCapabilities()) << "case " << c.name;
    }
  }
}

// An xterm-like entry, changed as each case needs.
TerminalCapabilities entryWith(void (*change)(TerminalCapabilities&)) {
  // The parameter is a plain function pointer, so the lambdas passed to it can't capture anything.
  TerminalCapabilities entry;
  entry.enterAlternateScreen = unpadded("\x1b[?1049h");
  entry.leaveAlternateScreen = unpadded("\x1b[?1049l");
  // There is one sequence for each cell of the screen. They are all alike, which is enough here
  // because the tests only ask whether addressing exists and whether the entry comes through
  // unchanged. The braces make the product a std::size_t.
  entry.cursorTo.assign(std::size_t{kRows} * kColumns, "\x1b[H");
  entry.colours = 256;
  // Only the first sixteen colours get sequences, although the entry claims 256.
  for (int colour = 0; colour < 16; ++colour) {
    entry.foreground.push_back(unpadded("f"));
    entry.background.push_back(unpadded("b"));
  }
  entry.lineDrawingPairs = "qqxx";
  entry.enterLineDrawing = unpadded("\x1b(0");
  entry.leaveLineDrawing = unpadded("\x1b(B");
  entry.bell.push_back('\a');  // not assigned: see builtInXtermCapabilities
  // The change comes last, so a case can take away or replace anything set above.
  change(entry);
  return entry;
}

TEST(ChooseDisplay, FromTheTerminfoEntry) {
  // In each case the three flags in a row are the UTF-8 locale as input, then the expected run
  // page and the expected alternate screen.
  struct Case {
    const char* name;
    TerminalCapabilities entry;
    const char* colorterm;
    bool utf8;
    bool runPage;
    bool alternateScreen;
    ColourMode colours;
    CharacterSet characters;
  };
  using C = TerminalCapabilities;
  // COLORTERM alone does not lift an entry with 8 colours to true colour; the entry's direct
  // colour flag is needed too. With no colours, or no background sequences, the result is no
  // colour whatever COLORTERM says. Losing the alternate screen keeps the run page, while losing
  // cursor addressing takes away the run page, the alternate screen and the colours together.
  const Case cases[] = {
      {"256 colours", entryWith([](C&) {}), nullptr, true, true, true, ColourMode::ansi16,
       CharacterSet::utf8},
      {"16 colours", entryWith([](C& e) { e.colours = 16; }), nullptr, true, true, true,
       ColourMode::ansi16, CharacterSet::utf8},
      {"8 colours", entryWith([](C& e) { e.colours = 8; }), nullptr, true, true, true,
       ColourMode::eight, CharacterSet::utf8},
      {"8 colours, COLORTERM truecolor", entryWith([](C& e) { e.colours = 8; }), "truecolor", true,
       true, true, ColourMode::eight, CharacterSet::utf8},
      {"8 colours, RGB, COLORTERM truecolor", entryWith([](C& e) {
         e.colours = 8;
         e.directColour = true;
       }),
       "truecolor", true, true, true, ColourMode::trueColour, CharacterSet::utf8},
      {"256 colours, COLORTERM truecolor", entryWith([](C&) {}), "truecolor", true, true, true,
       ColourMode::trueColour, CharacterSet::utf8},
      {"no colours", entryWith([](C& e) { e.colours = 0; }), nullptr, true, true, true,
       ColourMode::none, CharacterSet::utf8},
      {"no colours, COLORTERM truecolor", entryWith([](C& e) { e.colours = 0; }), "truecolor", true,
       true, true, ColourMode::none, CharacterSet::utf8},
      {"colours without setab", entryWith([](C& e) { e.background.clear(); }), nullptr, true, true,
       true, ColourMode::none, CharacterSet::utf8},
      {"no alternate screen",
       entryWith([](C& e) { e.enterAlternateScreen = e.leaveAlternateScreen = {}; }), nullptr, true,
       true, false, ColourMode::ansi16, CharacterSet::utf8},
      {"no cursor addressing", entryWith([](C& e) { e.cursorTo.clear(); }), nullptr, true, false,
       false, ColourMode::none, CharacterSet::utf8},
      {"not UTF-8, a line-drawing set", entryWith([](C&) {}), nullptr, false, true, true,
       ColourMode::ansi16, CharacterSet::lineDrawing},
      {"not UTF-8, no line-drawing set", entryWith([](C& e) { e.lineDrawingPairs.clear(); }),
       nullptr, false, true, true, ColourMode::ansi16, CharacterSet::ascii},
      {"not UTF-8, no smacs", entryWith([](C& e) { e.enterLineDrawing = {}; }), nullptr, false,
       true, true, ColourMode::ansi16, CharacterSet::ascii},
      {"not UTF-8, no cursor addressing", entryWith([](C& e) { e.cursorTo.clear(); }), nullptr,
       false, false, false, ColourMode::none, CharacterSet::ascii},
  };
  for (const Case& c : cases) {
    // The name is none of the refused ones, so the entry decides.
    const DisplayChoice choice = chooseDisplay(true, "some-terminal", c.entry, c.colorterm, c.utf8);
    EXPECT_TRUE(choice.terminal) << "case " << c.name;
    EXPECT_EQ(choice.runPage, c.runPage) << "case " << c.name;
    EXPECT_EQ(choice.rendering.capabilities.hasAlternateScreen(), c.alternateScreen)
        << "case " << c.name;
    EXPECT_EQ(choice.rendering.colourMode, c.colours) << "case " << c.name;
    EXPECT_EQ(choice.rendering.characters, c.characters) << "case " << c.name;
    if (c.runPage) {
      EXPECT_EQ(choice.rendering.capabilities, c.entry)
          << "case " << c.name << ": the entry's bytes";
    } else {
      // No control sequence at all; the bell stays.
      TerminalCapabilities plain;
      // This equals both the entry's own bell and the fallback, so these cases can't tell which of
      // the two was used.
      plain.bell = "\a";
      EXPECT_EQ(choice.rendering.capabilities, plain) << "case " << c.name;
    }
  }
}

TEST(ChooseDisplay, RefusedNamesGetNoSequencesEvenWithAnEntry) {
  for (const char* term : {"dumb", "unknown", ""}) {
    TerminalCapabilities entry = entryWith([](TerminalCapabilities&) {});
    // Two bytes instead of one, so that the entry's bell can be told apart from the single BEL
    // used as the fallback.
    entry.bell = "\x07\x07";
    const DisplayChoice choice = chooseDisplay(true, term, entry, nullptr, true);
    EXPECT_FALSE(choice.runPage) << "TERM " << term;
    EXPECT_TRUE(choice.rendering.capabilities.resetAttributes.empty()) << "TERM " << term;
    EXPECT_EQ(choice.rendering.capabilities.bell, "\x07\x07") << "TERM " << term;
  }
}

TEST(LocaleIsUtf8, FromTheCodesetOrElseTheName) {
  struct Case {
    const char* codeset;
    const char* name;
    bool utf8;
  };
  // A codeset decides even against the name, as with ISO-8859-1 for "de_DE.UTF-8". Only a null
  // codeset lets the name count, and then the part from "@" on is ignored, so "de_DE.utf8@euro" is
  // still UTF-8.
  const Case cases[] = {
      {"UTF-8", "C.UTF-8", true},
      {"utf8", nullptr, true},
      {"ANSI_X3.4-1968", "C", false},
      {"ISO-8859-1", "de_DE.UTF-8", false},  // installed: its codeset decides
      {"ISO-8859-15", "de_DE@euro", false},
      // Not installed on this host: the name tells.
      {nullptr, "en_US.UTF-8", true},
      {nullptr, "de_DE.utf8@euro", true},
      {nullptr, "en_US.ISO-8859-1", false},
      {nullptr, "POSIX", false},
      {nullptr, nullptr, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(localeIsUtf8(c.codeset, c.name), c.utf8)
        << "case " << (c.codeset ? c.codeset : "(none)") << " " << (c.name ? c.name : "(none)");
  }
}

}  // namespace
}  // namespace jxkvsx
