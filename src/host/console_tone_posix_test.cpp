#include "host/console_tone_posix.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

namespace jxkvsx {
namespace {

// A Linux virtual console is told by its keyboard type, which no other terminal has: a
// pseudo-terminal (an emulator, tmux, screen, SSH) or a pipe gets its bell instead, whatever
// TERM says.
TEST(HostConsoleTone, OnlyAVirtualConsoleHasOne) {
  int master = -1;
  int slave = -1;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(HostConsoleTone::ofTerminal(slave), nullptr) << "a pseudo-terminal";
  ::close(master);
  ::close(slave);
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  EXPECT_EQ(HostConsoleTone::ofTerminal(ends[1]), nullptr) << "a pipe";
  ::close(ends[0]);
  ::close(ends[1]);
  EXPECT_EQ(HostConsoleTone::ofTerminal(-1), nullptr) << "no descriptor";
}

}  // namespace
}  // namespace jxkvsx
