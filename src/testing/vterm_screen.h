#pragma once

// A terminal emulator (libvterm) for tests: fed the bytes a program writes, it tells what an
// operator would see. Rows and columns count from 1, as in the page model.

#include <string>
#include <string_view>

#include "console/page.h"

struct VTerm;
struct VTermScreen;

namespace jxkvsx::testing {

// The colour a cell shows as one of the 16 text colours (from a 16-colour index or an exact
// 24-bit colour of the PC's palette); kDefaultColour for the terminal's own default colour, and
// kOtherColour for anything else.
inline constexpr int kDefaultColour = -1;
inline constexpr int kOtherColour = -2;

// What kind of terminal the emulator is.
struct EmulatorKind {
  // It reads UTF-8; otherwise one byte is one character, and its line-drawing set serves.
  bool utf8 = true;
  // It has an alternate screen; otherwise a switch to it changes nothing, as on the Linux
  // console or in tmux with its alternate screen off.
  bool alternateScreen = true;
};

class EmulatedTerminal {
 public:
  explicit EmulatedTerminal(int rows = kRows, int columns = kColumns, EmulatorKind kind = {});
  ~EmulatedTerminal();
  EmulatedTerminal(const EmulatedTerminal&) = delete;
  EmulatedTerminal& operator=(const EmulatedTerminal&) = delete;

  void feed(std::string_view bytes);
  void resize(int rows, int columns);

  int rows() const { return rows_; }
  int columns() const { return columns_; }
  // The cell's character in UTF-8 (a blank for an empty cell).
  std::string cellText(int row, int column) const;
  // The cell's first character as a code point (0 for an empty cell).
  char32_t cellCode(int row, int column) const;
  int foreground(int row, int column) const;
  int background(int row, int column) const;
  bool bold(int row, int column) const;
  bool reverse(int row, int column) const;
  // A row's characters in UTF-8, trailing blanks removed.
  std::string rowText(int row) const;
  // Every row as rowText gives it, each followed by "\n".
  std::string screenText() const;
  int cursorRow() const;
  int cursorColumn() const;
  bool alternateScreen() const { return alternateScreen_; }
  // Whether the alternate screen was ever entered.
  bool everAlternateScreen() const { return everAlternateScreen_; }
  bool cursorVisible() const { return cursorVisible_; }
  int bells() const { return bells_; }

  // "" when every cell of the page that fits the emulator's screen shows its character (code
  // page 437 as Unicode) in its colours; otherwise the first differences, one a line.
  std::string differencesFrom(const Page& page) const;

  // Called by the emulator.
  void setAlternateScreen(bool on) {
    alternateScreen_ = on;
    everAlternateScreen_ = everAlternateScreen_ || on;
  }
  void setCursorVisible(bool on) { cursorVisible_ = on; }
  void ring() { ++bells_; }

 private:
  int colourOf(int row, int column, bool foreground) const;

  VTerm* terminal_;
  VTermScreen* screen_;
  int rows_;
  int columns_;
  bool alternateScreen_ = false;
  bool everAlternateScreen_ = false;
  bool cursorVisible_ = true;
  int bells_ = 0;
};

}  // namespace jxkvsx::testing
