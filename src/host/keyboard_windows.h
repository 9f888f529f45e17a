#pragma once

#include <cstdint>
#include <string>

#include "console/keyboard.h"

namespace jxkvsx {

// One event of a console's input buffer, as far as a key press goes.
struct ConsoleKeyEvent {
  bool keyDown = false;
  std::uint16_t virtualKey = 0;
  std::uint16_t scanCode = 0;
  // The key's character as one UTF-16 unit; 0 for a key without one.
  std::uint16_t character = 0;
};

// The text of a key as pollKey returns it: the character in UTF-8, as a terminal sends it (a
// unit of a surrogate pair as U+FFFD); for a key without a character (a function or cursor
// key), a NUL byte and the key's scan code, as the PC's keyboard gives them; "" for a release,
// or for a shift, lock or Windows key pressed alone, which is no key of its own.
std::string consoleKeyText(const ConsoleKeyEvent& event);

// The keyboard over standard input on Windows. On a console, the keys are read from its input
// buffer, so that any key ends a wait without Enter and nothing is echoed; Ctrl-C stays the
// console's (its control handler's). Input from a file or a pipe gives every byte as a key;
// its end, a read error or the NUL device end the input for good.
class HostKeyboard : public Keyboard {
 public:
  // `input` is the standard input handle, which stays the caller's.
  explicit HostKeyboard(void* input);
  HostKeyboard(const HostKeyboard&) = delete;
  HostKeyboard& operator=(const HostKeyboard&) = delete;

  // A waiting key, or "" at once (also once the input has ended).
  std::string pollKey() override;
  bool inputEnded() override { return ended_; }
  // Waits until the console's input has an event, a pipe has a byte, or `milliseconds` pass.
  void waitForKey(int milliseconds) override;
  // Drops the keys typed after the one that ended the wait.
  void endKeyWait() override;
  // True when the input is the console's.
  bool typedAtTheScreen() const override { return kind_ == Kind::console; }

 private:
  enum class Kind { console, pipe, other };
  std::string readByte();

  void* input_;
  Kind kind_;
  bool ended_ = false;
};

}  // namespace jxkvsx
