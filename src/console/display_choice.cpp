#include "console/display_choice.h"

#include <optional>
#include <string_view>

namespace jxkvsx {

DisplayChoice chooseDisplay(bool outputIsTerminal, const char* term, const char* colorterm) {
  DisplayChoice choice;
  if (!outputIsTerminal) return choice;
  choice.terminal = true;
  const std::string_view name = term == nullptr ? "" : term;
  choice.runPage = !(name.empty() || name == "dumb" || name == "unknown");
  choice.linuxConsole = name == "linux";
  // A terminal without cursor control gets no colour codes either; the mode is then unused.
  if (choice.runPage) {
    choice.colours = colourModeFor(
        colorterm == nullptr ? std::nullopt : std::optional<std::string_view>(colorterm));
  }
  return choice;
}

}  // namespace jxkvsx
