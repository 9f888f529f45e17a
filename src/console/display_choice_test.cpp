/*
 * Checks chooseDisplay against a table of terminal states and TERM and COLORTERM values. Each row
 * is one call whose whole DisplayChoice is compared at once, so a flag set by mistake fails the
 * row as surely as one left out.
 */
#include "console/display_choice.h"

#include <gtest/gtest.h>

namespace jxkvsx {
namespace {

TEST(ChooseDisplay, FromTheTerminalAndItsVariables) {
  struct Case {
    const char* name;
    bool outputIsTerminal;
    const char* term;
    const char* colorterm;
    DisplayChoice choice;
  };
  // Equal to a default DisplayChoice: with redirected output chooseDisplay returns before it looks
  // at either variable, so COLORTERM "truecolor" leaves ansi16 here.
  const DisplayChoice headless{false, false, ColourMode::ansi16, false};
  const DisplayChoice ansi{true, true, ColourMode::ansi16, false};
  const DisplayChoice trueColour{true, true, ColourMode::trueColour, false};
  // Colours stay at ansi16 even where COLORTERM asks for 24-bit, because the variable is consulted
  // only once runPage is true.
  const DisplayChoice singlePage{true, false, ColourMode::ansi16, false};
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
      {"the Linux console", true, "linux", nullptr, {true, true, ColourMode::ansi16, true}},
      {"TERM unset", true, nullptr, "truecolor", singlePage},
      {"TERM empty", true, "", nullptr, singlePage},
      {"TERM dumb", true, "dumb", nullptr, singlePage},
      {"TERM unknown", true, "unknown", nullptr, singlePage},
      {"a TERM that only starts like dumb", true, "dumb-ish", nullptr, ansi},
  };
  for (const Case& c : cases) {
    // Compares all four fields through the defaulted operator==; the case name tells which row
    // failed, and the loop goes on to the rest.
    EXPECT_EQ(chooseDisplay(c.outputIsTerminal, c.term, c.colorterm), c.choice)
        << "case " << c.name;
  }
}

}  // namespace
}  // namespace jxkvsx
