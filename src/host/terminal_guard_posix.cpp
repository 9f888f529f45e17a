/*
 * Passes on to the signal handlers' store what must be put back on the terminal, and keeps SIGTSTP
 * from arriving while stops are held.
 */
#include "host/terminal_guard_posix.h"

#include <signal.h>

#include "host/signals_posix.h"

namespace jxkvsx {
namespace {

void changeStops(int how) {
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGTSTP);
  // Changes the calling thread's mask only. Holds do not nest, as no count is kept: one
  // SIG_UNBLOCK ends them, and a SIGTSTP left pending is then delivered.
  pthread_sigmask(how, &stops, nullptr);
}

}  // namespace

void HostTerminalGuard::setScreenRestore(std::string_view bytes) {
  keepRestorePart(RestorePart::screen, bytes);
}

void HostTerminalGuard::setScreenResume(std::string_view bytes) {
  keepRestorePart(RestorePart::screenResume, bytes);
}

void HostTerminalGuard::setKeyboardRestore(int fd, const termios* mode) {
  keepKeyboardRestore(fd, mode);
}

void HostTerminalGuard::holdStops() {
  changeStops(SIG_BLOCK);
}

void HostTerminalGuard::letStopsThrough() {
  changeStops(SIG_UNBLOCK);
}

}  // namespace jxkvsx
