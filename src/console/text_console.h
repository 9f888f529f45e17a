#pragma once

#include <string_view>

#include "console/display.h"
#include "console/page.h"

namespace jxkvsx {

// The 80 x 25 colour text screen with two pages, as the run uses it. Every operation acts on the
// page model first and then tells the display: showPage when the shown page changes,
// runPageChanged when cells of the shown run page change, and the text and line ends written on
// page 0. An argument out of range, or page 1 on a display without it,
// raises RunError 5 and changes nothing.
class TextConsole {
 public:
  // `startPage` is page 0 as the operator left it (blank, cursor at 1,1 when unknown); a cursor
  // outside the page is taken to the nearest cell; one on row 25 scrolls rows 1 to 24 up one row
  // and moves up to row 24.
  explicit TextConsole(Display& display, const Page& startPage = Page{});

  // Later operations act on page `written`; page `shown` is displayed. No cell changes.
  void selectPages(int written, int shown);
  // Blanks all 25 rows of the written page in the current colours; cursor to 1,1.
  void clearScreen();
  // Row 1 to 25, column 1 to 80.
  void moveCursor(int row, int column);
  // Foreground 0 to 15, background 0 to 7.
  void setColours(int foreground, int background);
  // Writes bytes at the cursor with the wrap rule: a text longer than the columns left starts
  // with endLine unless the cursor is in column 1; a character beyond column 80 first ends the
  // line.
  void writeText(std::string_view text);
  // Cursor to column 1 of the next row; on row 24 or 25 rows 1 to 24 scroll up instead.
  void endLine();
  // Whether anyone sees the run page (not so in a batch run).
  bool runPageSeen() const { return display_.runPageSeen(); }
  int shownColumns() const { return display_.shownColumns(); }
  // Lets the display catch up with changes of its own (a resized window) while the run waits.
  void refreshDisplay() { display_.refresh(); }
  // The end of the console's use: page 0 written and shown, the cursor shown again.
  void endConsole();

  const Page& page(int number) const { return pages_[number]; }
  int writtenPage() const { return written_; }
  int shownPage() const { return shown_; }
  Colours colours() const { return colours_; }

 private:
  Page& current() { return pages_[written_]; }
  void changed();

  Display& display_;
  Page pages_[2];
  int written_ = 0;
  int shown_ = 0;
  Colours colours_;
  bool coloursSet_ = false;
};

}  // namespace jxkvsx
