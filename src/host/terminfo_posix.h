#pragma once

// The sequences of a terminal type, from the POSIX host's terminfo database.

#include <optional>
#include <string>

#include "terminal/terminal_capabilities.h"

namespace jxkvsx {

// The sequences of terminal type `term` from this host's terminfo database, padded as the entry
// asks for the terminal on `fd` (its speed); nullopt when `term` is null or empty or the database
// has no entry for it (or is missing). An entry for a hardcopy terminal gives capabilities
// without any sequence. The library's own state is freed again before returning.
std::optional<TerminalCapabilities> readTerminfo(const char* term, int fd);

}  // namespace jxkvsx
