#include "console/text_console.h"

#include <algorithm>

#include "base/run_error.h"

namespace jxkvsx {
namespace {

void require(bool condition) {
  if (!condition) throw RunError(err::illegalFunctionCall);
}

// Rows 1 to 24 move up one row; row 24 becomes blanks in `colours`; row 25 stays.
void scrollTextArea(Page& page, Colours colours) {
  for (int r = 1; r < kTextAreaRows; ++r) {
    for (int c = 1; c <= kColumns; ++c) page.cellAt(r, c) = page.cellAt(r + 1, c);
  }
  for (int c = 1; c <= kColumns; ++c) page.cellAt(kTextAreaRows, c) = Cell{' ', colours};
}

// Returns whether cells changed (a scroll), not only the cursor.
bool advanceLine(Page& page, Colours colours) {
  page.column = 1;
  if (page.row >= kTextAreaRows) {
    scrollTextArea(page, colours);
    page.row = kTextAreaRows;
    return true;
  }
  ++page.row;
  return false;
}

}  // namespace

TextConsole::TextConsole(Display& display, const Page& startPage)
    : display_(display), pages_{startPage, Page{}} {
  // A cursor reported outside the page is taken to the nearest cell, so that writes stay on it.
  pages_[0].row = std::clamp(pages_[0].row, 1, kRows);
  pages_[0].column = std::clamp(pages_[0].column, 1, kColumns);
  if (pages_[0].row == kRows) {
    scrollTextArea(pages_[0], colours_);
    pages_[0].row = kTextAreaRows;
  }
}

void TextConsole::selectPages(int written, int shown) {
  require(written >= 0 && written <= 1 && shown >= 0 && shown <= 1);
  require((written == 0 && shown == 0) || display_.hasRunPage());
  written_ = written;
  if (shown != shown_) {
    shown_ = shown;
    display_.showPage(shown_, pages_[shown_]);
  }
}

void TextConsole::clearScreen() {
  Page& page = current();
  page.cells.fill(Cell{' ', colours_});
  page.row = 1;
  page.column = 1;
  changed();
}

void TextConsole::moveCursor(int row, int column) {
  require(row >= 1 && row <= kRows && column >= 1 && column <= kColumns);
  current().row = row;
  current().column = column;
}

void TextConsole::setColours(int foreground, int background) {
  require(foreground >= 0 && foreground <= 15 && background >= 0 && background <= 7);
  colours_ = Colours{foreground, background};
  coloursSet_ = true;
}

void TextConsole::writeText(std::string_view text) {
  if (text.empty()) return;
  Page& page = current();
  const int columnsLeft = kColumns - page.column + 1;
  if (page.column != 1 && static_cast<int>(text.size()) > columnsLeft) advanceLine(page, colours_);
  for (char byte : text) {
    // The cursor may rest one past column 80 after a full row, so that a following endLine
    // moves down one row only; the next character is what wraps.
    if (page.column > kColumns) advanceLine(page, colours_);
    page.cellAt(page.row, page.column) = Cell{static_cast<std::uint8_t>(byte), colours_};
    ++page.column;
  }
  if (written_ == 0) display_.startPageText(text, colours_, coloursSet_);
  changed();
}

void TextConsole::endLine() {
  if (advanceLine(current(), colours_)) changed();
  if (written_ == 0) display_.startPageLineEnd(colours_, coloursSet_);
}

void TextConsole::endConsole() {
  selectPages(0, 0);
  display_.end();
}

void TextConsole::changed() {
  if (written_ == 1 && shown_ == 1) display_.runPageChanged(pages_[1]);
}

}  // namespace jxkvsx
