#pragma once

#include <optional>
#include <string_view>

#include "terminal/terminal_capabilities.h"
#include "terminal/terminal_characters.h"
#include "terminal/terminal_colours.h"

namespace jxkvsx {

// What a terminal gets: its sequences, and how the text's colours and characters are shown
// with them.
struct TerminalRendering {
  TerminalCapabilities capabilities = builtInXtermCapabilities();
  ColourMode colourMode = ColourMode::ansi16;
  CharacterSet characters = CharacterSet::utf8;
  friend bool operator==(const TerminalRendering&, const TerminalRendering&) = default;
};

// The display a run uses, decided from what main reads of its environment.
struct DisplayChoice {
  // Standard output is a terminal: the terminal display; otherwise the headless one.
  bool terminal = false;
  // The terminal can address its cursor, so it can show the run page: on its alternate screen
  // when it has one, else on its one screen in turn with the start page.
  bool runPage = false;
  TerminalRendering rendering;
  friend bool operator==(const DisplayChoice&, const DisplayChoice&) = default;
};

// Whether a locale's character set is UTF-8: `codeset` as nl_langinfo(CODESET) gives it for the
// locale the environment names, or null when that locale is not installed on this host, in
// which case its name (`localeName`, the first of LC_ALL, LC_CTYPE and LANG that is set and not
// empty; null when none is) tells: one that ends in ".UTF-8" or ".utf8", in any case, is UTF-8.
bool localeIsUtf8(const char* codeset, const char* localeName);

// What a terminal of type `term` (TERM; null when unset) gets, given its terminfo entry (nullopt
// when this host has none), COLORTERM (null when unset) and whether the locale is UTF-8:
// - TERM unset, empty, "dumb" or "unknown", or an entry without cursor addressing: no control
//   sequence at all (empty capabilities but for the bell, the entry's or BEL), no colours;
// - a name without an entry: the built-in xterm-like sequences;
// - otherwise the entry's.
// Colours as colourModeFor(capabilities, COLORTERM) decides. Characters in UTF-8 when the
// locale is UTF-8; otherwise through the line-drawing set where the terminal has one and can
// address its cursor, else in ASCII.
TerminalRendering chooseTerminalRendering(const char* term,
                                          const std::optional<TerminalCapabilities>& entry,
                                          const char* colorterm, bool utf8Locale);

// Chooses the display from whether standard output is a terminal and the terminal's rendering as
// chooseTerminalRendering gives them. A run page where the terminal can address the cursor.
DisplayChoice chooseDisplay(bool outputIsTerminal, const char* term,
                            const std::optional<TerminalCapabilities>& entry, const char* colorterm,
                            bool utf8Locale);

}  // namespace jxkvsx
