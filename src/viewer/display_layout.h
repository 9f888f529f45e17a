#pragma once

// The screen of a caller's 80-column terminal, laid out row by row as a display file's codes
// come from the scanner, so that nothing grows with the file.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/page.h"
#include "viewer/display_codes.h"

namespace jxkvsx {

// One row of a display file's screen as the layout hands it on: the code page 437 characters
// written on it, at most 80, and the colours they are in, as runs from a cell to the next run's
// first cell.
struct DisplayRow {
  struct Run {
    Colours colours;
    std::size_t start = 0;
  };
  std::array<std::uint8_t, kColumns> characters{};
  std::size_t size = 0;
  std::array<Run, kColumns> runs{};
  std::size_t runCount = 0;

  // Just past the last cell of run `run`.
  std::size_t runEnd(std::size_t run) const {
    return run + 1 < runCount ? runs[run + 1].start : size;
  }
};

// Where a screen's rows go.
class RowSink {
 public:
  virtual ~RowSink() = default;
  virtual void row(const DisplayRow& row) = 0;
};

// The screen of an 80-column terminal that keeps every line, laid out as the file comes: one row
// per line of the file (a last line end opens no further row), each holding the cells written
// on it, at most 80; a longer line goes on in the next row (the wrap waits for the next
// character, so a line of exactly 80 fills one row). Every byte that is not a code or a line
// end takes one cell, control bytes included (they have code page 437 pictures). Each row goes
// to the sink once it is done; finish() hands on the last one.
class ScreenLayout final : public DisplayCodeHandler {
 public:
  // Rows start in `pen` (light grey on black at a file's start).
  explicit ScreenLayout(RowSink& rows, Colours pen = Colours{});
  void text(std::string_view bytes) override;
  void lineEnd() override;
  // Rows already handed on stay; the row being written is dropped. (The viewer starts its
  // layout after a file's last "@CLS@", so it meets one only in a file that grows as it is read.)
  void clearScreen(std::size_t after) override;
  void colours(std::uint8_t background, std::uint8_t foreground) override;
  // Hands on the row being written, if anything was written on it.
  void finish();

 private:
  void endRow();

  RowSink& rows_;
  Colours pen_;
  DisplayRow row_;
};

}  // namespace jxkvsx
