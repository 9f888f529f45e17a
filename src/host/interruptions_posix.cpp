/*
 * Adds the set from endingSignals to the calling thread's signal mask, and later takes the same
 * set out.
 */
#include "host/interruptions_posix.h"

#include <signal.h>

#include "host/signals_posix.h"

namespace jxkvsx {

void HostInterruptions::holdBack() {
  const sigset_t block = endingSignals();
  pthread_sigmask(SIG_BLOCK, &block, nullptr);
}

void HostInterruptions::letThrough() {
  const sigset_t block = endingSignals();
  pthread_sigmask(SIG_UNBLOCK, &block, nullptr);
}

}  // namespace jxkvsx
