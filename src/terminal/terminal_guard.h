#pragma once

#include <string_view>

namespace jxkvsx {

// Where the owners of the terminal leave what would give it back at once, for a signal (on
// Windows, a console control event) that ends the program between two of their calls. Each owner
// replaces its own part whenever what it changed on the terminal changes; "" or null means nothing
// is left to undo.
class TerminalGuard {
 public:
  virtual ~TerminalGuard() = default;
  // Bytes for standard output that undo what the display changed (screen, cursor, colours).
  virtual void setScreenRestore(std::string_view bytes) = 0;
  // Bytes for standard output that take the terminal again as the display had it, when the
  // program continues after a stop (Ctrl-Z); the page itself is then drawn again.
  virtual void setScreenResume(std::string_view /*bytes*/) {}
  // Holds back a stop (Ctrl-Z; on Windows, an ending control event) while the display writes to
  // the terminal and updates its parts, so that it never finds the terminal and the parts
  // disagreeing; not nested.
  virtual void holdStops() {}
  virtual void letStopsThrough() {}
};

// Holds back stops for the life of the object.
class StopsHeld {
 public:
  explicit StopsHeld(TerminalGuard* guard) : guard_(guard) {
    if (guard_ != nullptr) guard_->holdStops();
  }
  ~StopsHeld() {
    if (guard_ != nullptr) guard_->letStopsThrough();
  }
  StopsHeld(const StopsHeld&) = delete;
  StopsHeld& operator=(const StopsHeld&) = delete;

 private:
  TerminalGuard* guard_;
};

}  // namespace jxkvsx
