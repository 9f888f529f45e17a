#pragma once

// The program's signal handlers, and what they act on. A handler can reach no object of main's,
// so what it needs is kept here, and nowhere else in the program: the bytes and the terminal
// mode that give the terminal back (HostTerminalGuard's word), and the note of a resize
// (HostTerminalWindow's).

#include <signal.h>
#include <termios.h>

#include <string_view>

namespace jxkvsx {

// Installs the program's signal handlers; main calls it once. SIGPIPE and SIGXFSZ are ignored: a
// closed pipe on standard output must not end the run (the sinks drop what cannot go out), nor
// must a limit on file sizes (`ulimit -f`), so that a report write past it fails with EFBIG, a
// full disk for the trap. Every other signal whose default action ends the program and that can
// be caught (SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGUSR1, SIGALRM, the realtime signals and the
// rest) gives the terminal back, as kept below, and then ends the program as the signal would
// have (its default action, so the status is 128 + its number). The faults SIGSEGV, SIGBUS,
// SIGFPE, SIGILL, SIGABRT, SIGTRAP and SIGSYS do the same, but are never held back. A signal that
// the program was started with ignored stays ignored. SIGTSTP (Ctrl-Z) gives the terminal back,
// stops the program, and takes the terminal again when it continues. SIGWINCH is noted as a
// resize, and so is a continue after a stop.
void installSignalHandlers();

// The signals that end the program as the handlers above end it, the faults aside: the ones that
// may be held back, by blocking them.
sigset_t endingSignals();

// The parts of what gives the terminal back, each written to standard output by the handlers: the
// screen's; the screen's resume part when the program continues after a stop.
enum class RestorePart { screen, screenResume };

// Keeps `bytes` as `part` for the handlers, copied (a long one cut to fit) with the ending
// signals and SIGTSTP blocked, so that a handler never sees a part half-written.
void keepRestorePart(RestorePart part, std::string_view bytes);

// Keeps the mode to put back on terminal `fd` (the keyboard's), copied the same way, whose unread
// input is then discarded; null when it needs none.
void keepKeyboardRestore(int fd, const termios* mode);

// Whether a resize (SIGWINCH) or a continue after a stop came since the last call.
bool takeResizeNote();

}  // namespace jxkvsx
