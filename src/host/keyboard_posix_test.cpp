/*
 * Checks first how bytes are grouped into keys, then the keyboard itself over pipes and
 * pseudo-terminals. The pipes show how keys are split and when the input counts as ended. The
 * pseudo-terminals show when the terminal's mode changes, when it comes back and what becomes of
 * unread keys. In these tests the bytes are written before the keyboard is polled for them, and
 * waitForKey comes first where their arrival or the end of input has to be waited for.
 */
#include "host/keyboard_posix.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace jxkvsx {
namespace {

TEST(KeyIsComplete, EscapeSequencesMakeOneKey) {
  struct Case {
    const char* name;
    std::string bytes;
    bool complete;
  };
  // A sequence after ESC [ ends at a byte from 40h to 7Eh: "~" is 7Eh and ends F5, while "1" (31h)
  // and ";" (3Bh) do not. The "[" is itself 5Bh, so ESC [ needs its own case to count as
  // unfinished. The last case is 2 + 14 = 16 bytes with no final byte, and is complete by its
  // length alone.
  const Case cases[] = {
      {"a letter", "a", true},
      {"a control byte", "\x03", true},
      {"a UTF-8 lead byte", "\xC3", false},
      {"a character in UTF-8", "\xC3\xA9", true},
      {"a three-byte character", "\xE2\x94\x80", true},
      {"a four-byte character still coming", "\xF0\x9F\x98", false},
      {"a byte that leads nothing", "\xA9", true},
      {"a lone ESC", "\x1b", false},
      {"ESC [", "\x1b[", false},
      {"cursor up", "\x1b[A", true},
      {"a parameter still coming", "\x1b[1", false},
      {"parameters still coming", "\x1b[15;", false},
      {"F5", "\x1b[15~", true},
      {"the Linux console's F1 still coming", "\x1b[[", false},
      {"the Linux console's F1", "\x1b[[A", true},
      {"ESC O", "\x1bO", false},
      {"F1 as SS3", "\x1bOP", true},
      {"Alt and a letter", "\x1bx", true},
      {"an endless sequence is cut", "\x1b[" + std::string(14, '1'), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(keyIsComplete(c.bytes), c.complete) << "case " << c.name;
  }
}

// The read end of a pipe, with its write end for the test to feed.
struct Pipe {
  Pipe() { EXPECT_EQ(pipe(fds), 0); }
  ~Pipe() {
    closeWriteEnd();
    close(fds[0]);
  }
  void feed(std::string_view bytes) {
    ASSERT_EQ(write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void closeWriteEnd() {
    if (fds[1] >= 0) close(fds[1]);
    // The -1 marks the end as closed, so that a test can close it early and the destructor does
    // not close it twice.
    fds[1] = -1;
  }
  int fds[2] = {-1, -1};
};

TEST(HostKeyboard, PipeBytesAreKeysUntilTheEndOfInput) {
  Pipe input;
  HostKeyboard keyboard(input.fds[0]);
  // An empty pipe whose writer is still open means no key yet, not the end of input.
  EXPECT_EQ(keyboard.pollKey(), "");
  EXPECT_FALSE(keyboard.inputEnded());
  // All these bytes are waiting at once, so the splitting rests on keyIsComplete and not on
  // timing.
  input.feed("ab\x1b[A\x1b[15~\x1bOP\x03");
  std::vector<std::string> keys;
  for (std::string key = keyboard.pollKey(); !key.empty(); key = keyboard.pollKey()) {
    keys.push_back(key);
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"a", "b", "\x1b[A", "\x1b[15~", "\x1bOP", "\x03"}));
  EXPECT_FALSE(keyboard.inputEnded());
  input.feed("z");
  input.closeWriteEnd();
  keyboard.waitForKey(5000);
  // The byte and the hang-up are both pending here. The read that gets "z" does not see the end;
  // the next one returns 0 and ends the input.
  EXPECT_EQ(keyboard.pollKey(), "z");
  EXPECT_FALSE(keyboard.inputEnded());
  keyboard.waitForKey(5000);
  EXPECT_EQ(keyboard.pollKey(), "");
  EXPECT_TRUE(keyboard.inputEnded());
  EXPECT_EQ(keyboard.pollKey(), "");
  // A pipe never enters key mode, so this call has nothing to restore.
  keyboard.endKeyWait();
}

TEST(HostKeyboard, LoneEscapeIsAKeyOfItsOwn) {
  Pipe input;
  HostKeyboard keyboard(input.fds[0]);
  // keyIsComplete calls a lone ESC unfinished, but with no further byte waiting pollKey returns it
  // as it is. Had "q" been waiting too, the key would have been "\x1bq".
  input.feed("\x1b");
  EXPECT_EQ(keyboard.pollKey(), "\x1b");
  input.feed("q");
  EXPECT_EQ(keyboard.pollKey(), "q");
}

TEST(HostKeyboard, ReadErrorEndsTheInput) {
  // Reading a write-only descriptor fails with EBADF, which readByte neither retries nor takes for
  // a lack of input.
  const int fd = open("/dev/null", O_WRONLY);
  ASSERT_GE(fd, 0);
  HostKeyboard keyboard(fd);
  keyboard.waitForKey(5000);
  EXPECT_EQ(keyboard.pollKey(), "");
  EXPECT_TRUE(keyboard.inputEnded());
  // The keyboard does not own the descriptor. Its destructor runs after this close, but leaves the
  // descriptor alone because key mode was never entered.
  close(fd);
}

// A pseudo-terminal: the keyboard reads the terminal side, the test types on the other.
struct Terminal {
  // openpty fills in the master side first, which is the typist's, and then the terminal side.
  Terminal() { ok = openpty(&typist, &terminal, nullptr, nullptr, nullptr) == 0; }
  ~Terminal() {
    if (!ok) return;
    close(typist);
    close(terminal);
  }
  termios mode() const {
    termios t{};
    EXPECT_EQ(tcgetattr(terminal, &t), 0);
    return t;
  }
  bool ok = false;
  int typist = -1;
  int terminal = -1;
};

TEST(HostKeyboard, TerminalReadsKeysUnbufferedWithoutEcho) {
  Terminal pty;
  ASSERT_TRUE(pty.ok) << "no pseudo-terminal";
  const tcflag_t before = pty.mode().c_lflag;
  // These flags have to be set at the start, or finding them cleared or kept later would prove
  // nothing.
  ASSERT_NE(before & ICANON, 0u);
  ASSERT_NE(before & ECHO, 0u);
  ASSERT_NE(before & ISIG, 0u);
  {
    HostKeyboard keyboard(pty.terminal);
    EXPECT_EQ(pty.mode().c_lflag, before) << "the mode changes only when keys are read";
    EXPECT_EQ(keyboard.pollKey(), "");
    const tcflag_t during = pty.mode().c_lflag;
    EXPECT_EQ(during & ICANON, 0u);
    EXPECT_EQ(during & ECHO, 0u);
    EXPECT_NE(during & ISIG, 0u);

    // One key without a line end, and nothing echoed back to the typist.
    ASSERT_EQ(write(pty.typist, "k", 1), 1);
    keyboard.waitForKey(5000);
    EXPECT_EQ(keyboard.pollKey(), "k");
    // An echo would come back to the typist's side as bytes to read.
    pollfd echo{pty.typist, POLLIN, 0};
    EXPECT_EQ(poll(&echo, 1, 0), 0);

    keyboard.endKeyWait();
    EXPECT_EQ(pty.mode().c_lflag, before);

    // Polling again after endKeyWait enters key mode anew, which leaves the destructor something
    // to restore.
    EXPECT_EQ(keyboard.pollKey(), "");
    EXPECT_EQ(pty.mode().c_lflag & ICANON, 0u);
  }
  EXPECT_EQ(pty.mode().c_lflag, before) << "the destructor restores the mode";
}

TEST(HostKeyboard, TerminalKeysAreWholeAndTheRestGoesWithTheWait) {
  Terminal pty;
  ASSERT_TRUE(pty.ok) << "no pseudo-terminal";
  HostKeyboard keyboard(pty.terminal);
  // Enters key mode before anything is typed; in canonical mode the bytes would not be readable
  // until a line end came.
  EXPECT_EQ(keyboard.pollKey(), "");
  const std::string typed = "\xC3\xA9\x1b[[A";
  ASSERT_EQ(write(pty.typist, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  keyboard.waitForKey(5000);
  EXPECT_EQ(keyboard.pollKey(), "\xC3\xA9");
  EXPECT_EQ(keyboard.pollKey(), "\x1b[[A");
  // Typed after the key that ended the wait.
  ASSERT_EQ(write(pty.typist, "ls\r", 3), 3);
  // Waits for the bytes to arrive, since endKeyWait can discard only input that has reached the
  // terminal side.
  keyboard.waitForKey(5000);
  keyboard.endKeyWait();
  pollfd left{pty.terminal, POLLIN, 0};
  EXPECT_EQ(poll(&left, 1, 0), 0) << "typed keys were left for the shell";
}

// Records what the keyboard tells the guard.
class ModeGuard : public KeyboardModeGuard {
 public:
  void setScreenRestore(std::string_view) override {}
  void setKeyboardRestore(int fd, const termios* mode) override {
    // A null mode withdraws the earlier one and is noted as -1, which no open descriptor can be.
    told.push_back(mode == nullptr ? -1 : fd);
    if (mode != nullptr) lflag = mode->c_lflag;
  }
  std::vector<int> told;
  tcflag_t lflag = 0;
};

TEST(HostKeyboard, HeldTerminalKeepsKeyModeAndDropsUnreadKeysAtRelease) {
  Terminal pty;
  ASSERT_TRUE(pty.ok) << "no pseudo-terminal";
  const tcflag_t before = pty.mode().c_lflag;
  // Lives outside the block because the keyboard keeps a pointer to it until its own destructor
  // has run.
  ModeGuard guard;
  {
    HostKeyboard keyboard(pty.terminal, &guard);
    keyboard.holdTerminal();
    const tcflag_t during = pty.mode().c_lflag;
    EXPECT_EQ(during & (ICANON | ECHO), 0u);
    EXPECT_NE(during & ISIG, 0u) << "an interrupt key still interrupts";
    EXPECT_EQ(guard.told, std::vector<int>{pty.terminal});
    EXPECT_EQ(guard.lflag, before) << "the guard holds the mode to put back";

    // The wait for a key ends without giving the mode back while the terminal is held.
    keyboard.endKeyWait();
    EXPECT_EQ(pty.mode().c_lflag, during);

    // Typed during the run and never read.
    ASSERT_EQ(write(pty.typist, "ls\r", 3), 3);
    keyboard.waitForKey(5000);
    keyboard.releaseTerminal();
    EXPECT_EQ(pty.mode().c_lflag, before);
    // One entry for taking the mode and one for giving it back: the endKeyWait in between told the
    // guard nothing.
    EXPECT_EQ(guard.told, (std::vector<int>{pty.terminal, -1}));
    pollfd typed{pty.terminal, POLLIN, 0};
    EXPECT_EQ(poll(&typed, 1, 0), 0) << "typed keys were left for the shell";
  }
  EXPECT_EQ(pty.mode().c_lflag, before);
}

TEST(HostKeyboard, DestroyedWhileHeldGivesTheModeBack) {
  Terminal pty;
  ASSERT_TRUE(pty.ok) << "no pseudo-terminal";
  const tcflag_t before = pty.mode().c_lflag;
  {
    HostKeyboard keyboard(pty.terminal);
    // The destructor has to go through releaseTerminal here, because endKeyWait returns early
    // while the terminal is held.
    keyboard.holdTerminal();
    ASSERT_NE(pty.mode().c_lflag, before);
  }
  EXPECT_EQ(pty.mode().c_lflag, before);
}

}  // namespace
}  // namespace jxkvsx
