#pragma once

// What main reads of the terminal's environment on a POSIX host: the terminal type's terminfo
// entry, and the character set of the locale the environment names.

#include <optional>
#include <string>

#include "terminal/terminal_capabilities.h"

namespace jxkvsx {

// The sequences of terminal type `term` from this host's terminfo database, padded as the entry
// asks for the terminal on `fd` (its speed); nullopt when `term` is null or empty or the database
// has no entry for it (or is missing). An entry for a hardcopy terminal gives capabilities
// without any sequence. The library's own state is freed again before returning.
std::optional<TerminalCapabilities> readTerminfo(const char* term, int fd);

// The locale's character set as nl_langinfo(CODESET) gives it for the locale that LC_ALL,
// LC_CTYPE and LANG name, or nullopt when that locale is not installed. The program's own
// locale is left as it was (the "C" locale, in which its text rules hold).
std::optional<std::string> localeCodeset();

// The name of the locale for characters that the environment gives: the first of LC_ALL,
// LC_CTYPE and LANG that is set and not empty; null when none is.
const char* localeName();

}  // namespace jxkvsx
