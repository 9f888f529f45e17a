#pragma once

// What a program learns of the terminal it writes to, read once by main (readTerminalEnvironment,
// one for each host), and the display chosen from it, the same for both programs.

#include <optional>
#include <string>

#include "terminal/display_choice.h"
#include "terminal/terminal_capabilities.h"

namespace jxkvsx {

struct TerminalEnvironment {
  // Standard output is a terminal that someone sees.
  bool outputIsTerminal = false;
  // The terminal's type: TERM (on Windows, the console's own type once it takes control
  // sequences); nullopt when there is none.
  std::optional<std::string> term;
  // COLORTERM; nullopt when unset.
  std::optional<std::string> colorterm;
  // The character set of the locale for characters, as the host names it (nl_langinfo(CODESET);
  // on Windows, the taken console's code page, UTF-8); nullopt when that locale is not installed.
  std::optional<std::string> localeCodeset;
  // The name of that locale: the first of LC_ALL, LC_CTYPE and LANG that is set and not empty;
  // nullopt when none is.
  std::optional<std::string> localeName;
  // The terminal type's terminfo entry, read only for a terminal; nullopt when the host has none
  // for it (and always on Windows, which has no terminfo).
  std::optional<TerminalCapabilities> entry;
  friend bool operator==(const TerminalEnvironment&, const TerminalEnvironment&) = default;
};

// The display for standard output in `environment`, as chooseDisplay decides from its facts: the
// headless display when it is no terminal; otherwise the terminal's rendering, its run page and
// whether it is the Linux console.
DisplayChoice displayChoiceFor(const TerminalEnvironment& environment);

}  // namespace jxkvsx
