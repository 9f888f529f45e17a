/*
 * Feeds displayChoiceFor environments built by hand and checks what each fact does to the
 * DisplayChoice: the run page, the colour mode, the character set and the bell. Nothing is read
 * from the host, so the results do not depend on where the tests run. The cases mostly change one
 * or two facts against a plain UTF-8 terminal, which shows which fact made the difference.
 */
#include "host/terminal_environment.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace jxkvsx {
namespace {

// An entry with cursor addressing, 8 colours of their own and a bell of its own.
TerminalCapabilities eightColourEntry() {
  // Starts from the built-in xterm set, so that whatever is not changed below stays usable.
  TerminalCapabilities entry = builtInXtermCapabilities();
  entry.joinedColours = false;
  entry.colours = 8;
  entry.foreground.assign(8, unpadded("\x1b[3xm"));
  entry.background.assign(8, unpadded("\x1b[4xm"));
  // Differs from the "\a" that the other cases expect, so the check can tell that the bell came
  // from the entry.
  entry.bell = "\x1b[?5h";
  return entry;
}

TEST(DisplayChoiceFor, EveryFactOfTheEnvironmentReachesTheChoice) {
  struct Case {
    const char* name;
    // Filled by position: outputIsTerminal, term, colorterm, localeCodeset, localeName, entry.
    TerminalEnvironment environment;
    // When this is false, the expected values after it are not looked at.
    bool terminal;
    bool runPage;
    ColourMode colours;
    CharacterSet characters;
    std::string bell;
  };
  const std::optional<std::string> none;
  // The locale cases show the order of precedence: a codeset decides when there is one; without it
  // the name does, so "de_DE.UTF-8@euro" gives utf8; with neither the result is ascii.
  const Case cases[] = {
      {"a pipe, whatever TERM says",
       {false, "xterm", "truecolor", "UTF-8", "C.UTF-8", std::nullopt},
       false,
       false,
       ColourMode::ansi16,
       CharacterSet::utf8,
       "\a"},
      {"a terminal without an entry in a UTF-8 locale",
       {true, "xterm-new", none, "UTF-8", "C.UTF-8", std::nullopt},
       true,
       true,
       ColourMode::ansi16,
       CharacterSet::utf8,
       "\a"},
      {"COLORTERM asks for the exact colours",
       {true, "xterm-new", "truecolor", "UTF-8", none, std::nullopt},
       true,
       true,
       ColourMode::trueColour,
       CharacterSet::utf8,
       "\a"},
      {"a locale that is not UTF-8",
       {true, "xterm-new", none, "ANSI_X3.4-1968", "C", std::nullopt},
       true,
       true,
       ColourMode::ansi16,
       CharacterSet::ascii,
       "\a"},
      {"a locale not installed, judged by its name",
       {true, "xterm-new", none, none, "de_DE.UTF-8@euro", std::nullopt},
       true,
       true,
       ColourMode::ansi16,
       CharacterSet::utf8,
       "\a"},
      {"no locale at all",
       {true, "xterm-new", none, none, none, std::nullopt},
       true,
       true,
       ColourMode::ansi16,
       CharacterSet::ascii,
       "\a"},
      {"the Linux console",
       {true, "linux", none, "UTF-8", none, std::nullopt},
       true,
       true,
       ColourMode::ansi16,
       CharacterSet::utf8,
       "\a"},
      {"the entry's colours and bell",
       {true, "eight", none, "UTF-8", none, eightColourEntry()},
       true,
       true,
       ColourMode::eight,
       CharacterSet::utf8,
       "\x1b[?5h"},
      {"no terminal type",
       {true, none, "truecolor", "UTF-8", none, std::nullopt},
       true,
       false,
       ColourMode::none,
       CharacterSet::utf8,
       "\a"},
  };
  for (const Case& c : cases) {
    const DisplayChoice choice = displayChoiceFor(c.environment);
    EXPECT_EQ(choice.terminal, c.terminal) << "case " << c.name;
    if (!c.terminal) {
      // Compared whole, so that TERM, COLORTERM and the locale leave no trace in the headless
      // choice.
      EXPECT_EQ(choice, DisplayChoice{}) << "case " << c.name;
      continue;
    }
    EXPECT_EQ(choice.runPage, c.runPage) << "case " << c.name;
    EXPECT_EQ(choice.rendering.colourMode, c.colours) << "case " << c.name;
    EXPECT_EQ(choice.rendering.characters, c.characters) << "case " << c.name;
    EXPECT_EQ(choice.rendering.capabilities.bell, c.bell) << "case " << c.name;
  }
}

}  // namespace
}  // namespace jxkvsx
