#include "host/signals_posix.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>

#include "host/fd_sink_posix.h"

namespace jxkvsx {
namespace {

// Every signal whose default action ends the program, apart from the faults below and from
// SIGPIPE and SIGXFSZ, which are ignored on purpose; the realtime signals join them. SIGQUIT
// (Ctrl-\) is a key of the same keyboard as Ctrl-C, and ends the run as well.
constexpr int kEndingSignals[] = {
    SIGINT,    SIGQUIT, SIGTERM, SIGHUP, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU,
#ifdef SIGIO
    SIGIO,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

// The signals that the instruction just run raises (or abort): never held back, since a fault
// that is blocked ends the program at once without its handler.
constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

// The restore parts are written only by keepRestorePart and keepKeyboardRestore with the ending
// signals blocked and read only by their handlers, so a handler never sees them half-written (a
// fault is not blocked, but strikes in the program's own code, never while a part is copied); the
// resize note is a lock-free atomic shared by its handlers and takeResizeNote.
struct Part {
  char bytes[256];
  std::size_t length;
};

struct HandlerState {
  Part screen;
  Part screenResume;
  termios keyboardMode;
  int keyboardFd;
};

HandlerState handlerState{{{}, 0}, {{}, 0}, {}, -1};
std::atomic<bool> windowResized{false};
static_assert(std::atomic<bool>::is_always_lock_free);

Part& partOf(RestorePart part) {
  switch (part) {
    case RestorePart::screen:
      return handlerState.screen;
    case RestorePart::screenResume:
      break;
  }
  return handlerState.screenResume;
}

// Runs `change` with every signal whose handler reads the parts blocked (the ending ones and
// Ctrl-Z's), and the mask as it was afterwards (so that signals held back by HostInterruptions
// stay held back).
template <typename Change>
void withEndingSignalsBlocked(Change change) {
  sigset_t block = endingSignals();
  sigaddset(&block, SIGTSTP);
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &block, &previous);
  change();
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

// Only async-signal-safe calls below.
void writePart(const Part& part) {
  writeAll(STDOUT_FILENO, std::string_view(part.bytes, part.length));
}

void giveTerminalBack() {
  writePart(handlerState.screen);
  if (handlerState.keyboardFd >= 0) {
    tcsetattr(handlerState.keyboardFd, TCSANOW, &handlerState.keyboardMode);
    tcflush(handlerState.keyboardFd, TCIFLUSH);
  }
}

extern "C" void endOnSignal(int number) {
  giveTerminalBack();
  // Blocked while this handler runs, the signal raised again acts when it returns, with its
  // default action; for a fault that comes before its instruction could run again.
  signal(number, SIG_DFL);
  raise(number);
}

extern "C" void stopOnSignal(int number);

void handleStops(int number) {
  struct sigaction stop {};
  stop.sa_handler = stopOnSignal;
  // An ending signal that comes while stopped acts once the terminal is taken again.
  stop.sa_mask = endingSignals();
  // The run goes on after a stop: what the stop interrupted is started again.
  stop.sa_flags = SA_RESTART;
  sigaction(number, &stop, nullptr);
}

// Ctrl-Z: the terminal is given back for the shell, the program stops as the signal would, and
// when it continues it takes the terminal again and has its page drawn again.
extern "C" void stopOnSignal(int number) {
  const int savedErrno = errno;
  writePart(handlerState.screen);
  termios keyMode{};
  const int fd = handlerState.keyboardFd;
  const bool keyModeKept = fd >= 0 && tcgetattr(fd, &keyMode) == 0;
  if (fd >= 0) {
    tcsetattr(fd, TCSANOW, &handlerState.keyboardMode);
    // Keys typed during the run are the run's, not the shell's.
    tcflush(fd, TCIFLUSH);
  }

  signal(number, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, number);
  raise(number);
  // The stop takes effect here, where the signal is let through; a process group without a
  // shell to continue it is not stopped at all, and goes straight on.
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  sigprocmask(SIG_BLOCK, &only, nullptr);
  handleStops(number);

  if (keyModeKept) tcsetattr(fd, TCSANOW, &keyMode);
  writePart(handlerState.screenResume);
  windowResized.store(true);
  errno = savedErrno;
}

extern "C" void noteResize(int) {
  windowResized.store(true);
}

// Installs `action` for `number` unless whoever started the program (nohup, a background job)
// had it ignored: then it stays ignored.
void handleUnlessIgnored(int number, const struct sigaction& action) {
  struct sigaction previous {};
  sigaction(number, nullptr, &previous);
  if (previous.sa_handler != SIG_IGN) sigaction(number, &action, nullptr);
}

}  // namespace

void installSignalHandlers() {
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
  struct sigaction ending {};
  ending.sa_handler = endOnSignal;
  ending.sa_mask = endingSignals();
  // A stop in the middle of giving the terminal back would take it again on continuing.
  sigaddset(&ending.sa_mask, SIGTSTP);
  for (int number : kEndingSignals) handleUnlessIgnored(number, ending);
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) handleUnlessIgnored(number, ending);
  for (int number : kFaultSignals) handleUnlessIgnored(number, ending);
  struct sigaction previous {};
  sigaction(SIGTSTP, nullptr, &previous);
  if (previous.sa_handler != SIG_IGN) handleStops(SIGTSTP);
  struct sigaction resize {};
  resize.sa_handler = noteResize;
  sigemptyset(&resize.sa_mask);
  resize.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &resize, nullptr);
}

sigset_t endingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int number : kEndingSignals) sigaddset(&set, number);
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) sigaddset(&set, number);
  return set;
}

void keepRestorePart(RestorePart part, std::string_view bytes) {
  withEndingSignalsBlocked([&] {
    Part& kept = partOf(part);
    kept.length = std::min(bytes.size(), sizeof kept.bytes);
    std::copy_n(bytes.data(), kept.length, kept.bytes);
  });
}

void keepKeyboardRestore(int fd, const termios* mode) {
  withEndingSignalsBlocked([&] {
    if (mode != nullptr) handlerState.keyboardMode = *mode;
    handlerState.keyboardFd = mode != nullptr ? fd : -1;
  });
}

bool takeResizeNote() {
  return windowResized.exchange(false);
}

}  // namespace jxkvsx
