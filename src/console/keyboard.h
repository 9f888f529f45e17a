#pragma once

#include <string>

namespace jxkvsx {

// The keyboard as the run uses it: polled, never waited on without a timeout.
class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // The waiting key as a text of one byte (several for a function or cursor key), or "" at once.
  virtual std::string pollKey() = 0;
  // True once no key can ever come (end of input or a read error).
  virtual bool inputEnded() = 0;
  // Waits until a key may be waiting, or `milliseconds` have passed.
  virtual void waitForKey(int milliseconds) = 0;
  // The wait for a key is over: restore whatever mode reading keys needed.
  virtual void endKeyWait() = 0;
  // Whether the keys are typed at the terminal that shows the screens, by someone who sees them;
  // not those of a pipe or a file, which nobody typed after reading the screen.
  virtual bool typedAtTheScreen() const = 0;
};

}  // namespace jxkvsx
