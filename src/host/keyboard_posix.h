#pragma once

#include <termios.h>

#include <string>
#include <string_view>

#include "console/keyboard.h"
#include "host/terminal_guard_posix.h"

namespace jxkvsx {

// Whether `bytes`, read so far for one key, make a whole key: a UTF-8 lead byte takes the bytes
// it announces, any other byte but ESC is one; ESC "[" runs to a final byte 40h to 7Eh (ESC "[["
// takes one byte more), ESC "O" takes one byte more, ESC and any other byte is two. A lone ESC
// is not whole yet (more of a sequence may follow). Only bytes already waiting are ever joined.
bool keyIsComplete(std::string_view bytes);

// The keyboard over a file descriptor it does not own, standard input in the program. Any byte is
// a key; an ESC with the rest of an escape sequence already waiting is read as one key. End of
// input or a read error ends the input for good. When the descriptor is a terminal, the first
// pollKey (after construction or after endKeyWait) puts it in non-canonical mode without echo,
// signal keys left as they were; endKeyWait and the destructor restore the mode it had. The guard,
// when given, is told the mode to put back while the terminal is in that mode.
class HostKeyboard : public Keyboard {
 public:
  explicit HostKeyboard(int fd, KeyboardModeGuard* guard = nullptr);
  ~HostKeyboard() override;
  HostKeyboard(const HostKeyboard&) = delete;
  HostKeyboard& operator=(const HostKeyboard&) = delete;

  // A waiting key, or "" at once (also once the input has ended).
  std::string pollKey() override;
  // True after end of input or a read error.
  bool inputEnded() override { return ended_; }
  // Waits with poll() until a byte is waiting, the input ends, or `milliseconds` pass.
  void waitForKey(int milliseconds) override;
  // Restores the terminal's mode if pollKey changed it (not while the terminal is held).
  void endKeyWait() override;
  // True when the descriptor is a terminal.
  bool typedAtTheScreen() const override { return isTerminal_; }
  // For a run drawn on the terminal: puts it in the key mode now, so that nothing typed is
  // echoed over the screens, and keeps it so until releaseTerminal.
  void holdTerminal();
  // Restores the mode the terminal had and discards whatever was typed and not read, so that
  // nothing of it reaches the shell. The destructor does this too.
  void releaseTerminal();

 private:
  // Whether a byte can be read without waiting (or the read would see the end).
  bool byteWaiting(int milliseconds);
  // Reads one byte; false when none came, and then at end of input or on an error the input ends.
  bool readByte(char& byte);
  void enterKeyMode();
  void restoreMode();

  int fd_;
  KeyboardModeGuard* guard_;
  bool isTerminal_ = false;
  bool held_ = false;
  bool inKeyMode_ = false;
  bool ended_ = false;
  termios saved_{};
};

}  // namespace jxkvsx
