/*
 * Reads the thread's signal mask after holdBack and again after letThrough, and compares both with
 * a table of signals.
 */
#include "host/interruptions_posix.h"

#include <gtest/gtest.h>

#include <csignal>

namespace jxkvsx {
namespace {

// With a null new set, pthread_sigmask changes nothing and just reports the current mask.
sigset_t blockedNow() {
  sigset_t mask;
  pthread_sigmask(SIG_BLOCK, nullptr, &mask);
  return mask;
}

TEST(HostInterruptions, HoldBackEveryEndingSignalButTheFaults) {
  struct Case {
    const char* name;
    int number;
    bool heldBack;
  };
  const Case cases[] = {
      {"SIGINT", SIGINT, true},
      {"SIGTERM", SIGTERM, true},
      {"SIGHUP", SIGHUP, true},
      {"SIGUSR1", SIGUSR1, true},
      {"SIGUSR2", SIGUSR2, true},
      {"SIGALRM", SIGALRM, true},
      {"SIGRTMIN", SIGRTMIN, true},
      {"SIGRTMAX", SIGRTMAX, true},
      {"SIGSEGV", SIGSEGV, false},
      {"SIGABRT", SIGABRT, false},
      {"SIGTSTP (a stop)", SIGTSTP, false},
      {"SIGWINCH", SIGWINCH, false},
  };
  HostInterruptions interruptions;
  interruptions.holdBack();
  const sigset_t held = blockedNow();
  // The signals are let through before anything is checked, so that a failing expectation is
  // reported with them unblocked.
  interruptions.letThrough();
  const sigset_t after = blockedNow();
  for (const Case& c : cases) {
    EXPECT_EQ(sigismember(&held, c.number) == 1, c.heldBack) << "case " << c.name;
    EXPECT_EQ(sigismember(&after, c.number), 0) << "case " << c.name << ": let through";
  }
}

}  // namespace
}  // namespace jxkvsx
