#include "terminal/page_rendering.h"

#include <algorithm>

#include "terminal/terminal_characters.h"

namespace jxkvsx {
namespace {

// What a terminal without colours can show of the run page's colours.
struct Emphasis {
  bool bold = false;
  bool reverse = false;
  friend bool operator==(const Emphasis&, const Emphasis&) = default;
};

// Without colours the gauge and its labels would show no progress: the window's text on its
// coloured background is bold where its foreground is not black, so that a lit label (light grey
// on blue) stands out from an unlit one (black on blue); and where the character set shows every
// shade alike (the line-drawing set's checkerboard, ASCII's "#"), the dark shade and the blocks
// are in reverse video, so that the gauge's steps stand out from its light-shaded track.
Emphasis emphasisWithoutColours(const Cell& cell, CharacterSet characters) {
  Emphasis emphasis;
  emphasis.bold = cell.colours.background != 0 && cell.colours.foreground != 0;
  const bool darkShadeOrBlock =
      cell.character == 0xB2 || (cell.character >= 0xDB && cell.character <= 0xDF);
  emphasis.reverse = characters != CharacterSet::utf8 && darkShadeOrBlock;
  return emphasis;
}

// Cells written left to right, with the cursor moved and the rendition changed only where
// needed. finish() must end the writing.
class CellWriter {
 public:
  // `rows` x `columns` is the terminal's size, whose bottom right cell may need care.
  CellWriter(std::string& bytes, const TerminalRendering& rendering, int rows, int columns)
      : bytes_(bytes),
        rendering_(rendering),
        characters_(bytes, rendering.characters, rendering.capabilities),
        rows_(rows),
        columns_(columns) {}
  // `left` is the cell before it on the page, for the bottom right cell.
  void put(int row, int column, const Cell& cell, const Cell& left) {
    if (row == rows_ && column == columns_ && column > 1 && rendering_.capabilities.wrapsAtOnce) {
      putBottomRight(row, column, cell, left);
      return;
    }
    write(row, column, cell);
  }
  void finish() { characters_.leaveLineDrawing(); }

 private:
  void moveTo(int row, int column) {
    if (row == row_ && column == column_) return;
    characters_.leaveLineDrawing();
    bytes_ += rendering_.capabilities
                  .cursorTo[static_cast<std::size_t>((row - 1) * kColumns + column - 1)];
    row_ = row;
    column_ = column;
  }
  void setColours(Colours colours) {
    if (coloursKnown_ && colours_ == colours) return;
    // A reset within the rendition may leave the line-drawing set on some terminals.
    characters_.leaveLineDrawing();
    bytes_ +=
        rendition(colours, rendering_.colourMode, Backgrounds::darkOnly, rendering_.capabilities);
    colours_ = colours;
    coloursKnown_ = true;
  }
  void setEmphasis(Emphasis emphasis) {
    if (emphasisKnown_ && emphasis_ == emphasis) return;
    const TerminalCapabilities& terminal = rendering_.capabilities;
    characters_.leaveLineDrawing();
    bytes_ += terminal.resetAttributes.padded;
    if (emphasis.bold) bytes_ += terminal.bold.padded;
    if (emphasis.reverse) bytes_ += terminal.reverse.padded;
    emphasis_ = emphasis;
    emphasisKnown_ = true;
  }
  void write(int row, int column, const Cell& cell) {
    moveTo(row, column);
    if (rendering_.colourMode == ColourMode::none) {
      setEmphasis(emphasisWithoutColours(cell, rendering_.characters));
    } else {
      setColours(cell.colours);
    }
    characters_.put(cell.character);
    column_ = column + 1;
  }
  // On a terminal that moves on at once from its last column, writing the bottom right cell
  // would scroll the screen up a row. As curses does it: the cell's character goes one to the
  // left and is pushed into place by a blank inserted before it, which the left cell's
  // character then fills. Without an insert, a blank cell is painted by clearing to the line's
  // end in its background; otherwise it is left as it is.
  void putBottomRight(int row, int column, const Cell& cell, const Cell& left) {
    const TerminalCapabilities& terminal = rendering_.capabilities;
    if (!terminal.insertCharacter.empty()) {
      write(row, column - 1, cell);
      moveTo(row, column - 1);
      characters_.leaveLineDrawing();
      bytes_ += terminal.insertCharacter.padded;
      write(row, column - 1, left);
    } else if (cell.character == ' ' && terminal.backgroundColourErase &&
               !terminal.clearToLineEnd.empty()) {
      moveTo(row, column);
      setColours(cell.colours);
      bytes_ += terminal.clearToLineEnd.padded;
    }
    // The cursor is not where the writer would expect it after either.
    row_ = 0;
    column_ = 0;
  }

  std::string& bytes_;
  const TerminalRendering& rendering_;
  CharacterWriter characters_;
  int rows_;
  int columns_;
  bool emphasisKnown_ = false;
  Emphasis emphasis_;
  bool coloursKnown_ = false;
  Colours colours_;
  int row_ = 0;
  int column_ = 0;
};

}  // namespace

std::string renderPage(const Page& page, const TerminalRendering& rendering, int rows,
                       int columns) {
  std::string bytes(rendering.capabilities.resetAttributes.padded);
  bytes += rendering.capabilities.clearScreen.padded;
  CellWriter writer(bytes, rendering, rows, columns);
  const int lastRow = std::min(rows, kRows);
  const int lastColumn = std::min(columns, kColumns);
  for (int r = 1; r <= lastRow; ++r) {
    for (int c = 1; c <= lastColumn; ++c) {
      writer.put(r, c, page.cellAt(r, c), page.cellAt(r, std::max(c - 1, 1)));
    }
  }
  writer.finish();
  return bytes;
}

std::string renderChanges(const Page& before, const Page& after, const TerminalRendering& rendering,
                          int rows, int columns) {
  std::string bytes;
  CellWriter writer(bytes, rendering, rows, columns);
  const int lastRow = std::min(rows, kRows);
  const int lastColumn = std::min(columns, kColumns);
  for (int r = 1; r <= lastRow; ++r) {
    for (int c = 1; c <= lastColumn; ++c) {
      if (!(before.cellAt(r, c) == after.cellAt(r, c))) {
        writer.put(r, c, after.cellAt(r, c), after.cellAt(r, std::max(c - 1, 1)));
      }
    }
  }
  writer.finish();
  return bytes;
}

}  // namespace jxkvsx
