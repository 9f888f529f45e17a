#include "console/display_choice.h"

#include <string_view>

namespace jxkvsx {

DisplayChoice chooseDisplay(bool outputIsTerminal, const char* term, const char* colorterm) {
  DisplayChoice choice;
  if (!outputIsTerminal) return choice;
  choice.terminal = true;
  const std::string_view name = term == nullptr ? "" : term;
  const std::string_view colours = colorterm == nullptr ? "" : colorterm;
  choice.runPage = !(name.empty() || name == "dumb" || name == "unknown");
  choice.linuxConsole = name == "linux";
  // A terminal without cursor control gets no colour codes either; the mode is then unused.
  if (choice.runPage && (colours == "truecolor" || colours == "24bit")) {
    choice.colours = ColourMode::trueColour;
  }
  return choice;
}

}  // namespace jxkvsx
