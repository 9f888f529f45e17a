#pragma once

#include "host/terminal_environment.h"

namespace jxkvsx {

// What the programs read of the terminal's environment on a POSIX host: whether `outputFd`
// (standard output) is a terminal; TERM, and for a terminal its terminfo entry, padded as the
// entry asks for that terminal's speed; COLORTERM; and the locale for characters that LC_ALL,
// LC_CTYPE and LANG name, whose character set is looked up without changing the program's own
// locale (the "C" locale, in which its text rules hold).
TerminalEnvironment readTerminalEnvironment(int outputFd);

}  // namespace jxkvsx
