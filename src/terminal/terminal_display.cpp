#include "terminal/terminal_display.h"

#include <algorithm>

#include "terminal/terminal_characters.h"

namespace jxkvsx {
namespace {

// CAN first in what a signal handler writes: a signal may strike in the middle of a sequence,
// which CAN cancels.
constexpr std::string_view kCancel = "\x18";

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

TerminalDisplay::TerminalDisplay(ByteSink& out, TerminalWindow& window, const DisplayChoice& choice,
                                 TerminalGuard* guard)
    : out_(out), window_(window), choice_(choice), guard_(guard), size_(window.size()) {}

TerminalDisplay::~TerminalDisplay() {
  if (!ended_) TerminalDisplay::end();
}

void TerminalDisplay::showPage(int page, const Page& contents) {
  const StopsHeld held(guard_);
  if (!choice_.runPage) return;
  const TerminalCapabilities& terminal = capabilities();
  // The display may be told of a resize only now; the new size serves the drawing below.
  window_.takeResize();
  size_ = window_.size();
  std::string bytes;
  if (page == 1 && !onRunPage_) {
    bytes += terminal.enterAlternateScreen.padded;
    if (usesLineDrawing()) bytes += terminal.enableLineDrawing.padded;
    bytes += terminal.hideCursor.padded;
    bytes += renderPage(contents, choice_.rendering, size_.rows, size_.columns);
    drawn_ = contents;
    onRunPage_ = true;
    changedTerminal_ = true;
    setRestore(restoreFromRunPage(), resumeOnRunPage());
  } else if (page == 0 && onRunPage_) {
    bytes += leaveRunPage();
    // Leaving the alternate screen restores the normal screen's cursor and rendition as saved
    // when entering; some terminals restore its visibility too, so it is hidden again until the
    // end.
    if (terminal.hasAlternateScreen()) bytes += terminal.hideCursor.padded;
    onRunPage_ = false;
    startPageRendition_.reset();
    // Only once the terminal has left the run page may a signal's restore skip leaving it.
    write(bytes);
    setRestore(restoreFromStartPage(), resumeOnStartPage());
    return;
  }
  write(bytes);
}

void TerminalDisplay::runPageChanged(const Page& contents) {
  const StopsHeld held(guard_);
  if (!onRunPage_) return;
  if (window_.takeResize()) {
    size_ = window_.size();
    write(renderPage(contents, choice_.rendering, size_.rows, size_.columns));
  } else {
    write(renderChanges(drawn_, contents, choice_.rendering, size_.rows, size_.columns));
  }
  drawn_ = contents;
}

void TerminalDisplay::refresh() {
  const StopsHeld held(guard_);
  if (onRunPage_) redrawOnResize();
}

void TerminalDisplay::redrawOnResize() {
  // A continue after a stop is noted as a resize too: the screen may show anything by then.
  if (!window_.takeResize()) return;
  size_ = window_.size();
  write(renderPage(drawn_, choice_.rendering, size_.rows, size_.columns));
}

void TerminalDisplay::startPageText(std::string_view text, Colours colours, bool coloursSet) {
  const StopsHeld held(guard_);
  std::string bytes;
  startPageColours(bytes, colours, coloursSet);
  CharacterWriter characters(bytes, choice_.rendering.characters, capabilities());
  characters.put(text);
  characters.leaveLineDrawing();
  write(bytes);
}

void TerminalDisplay::startPageLineEnd(Colours colours, bool coloursSet) {
  const StopsHeld held(guard_);
  std::string bytes;
  // The scroll that the line end may cause fills the new row in the colours in force.
  startPageColours(bytes, colours, coloursSet);
  bytes += "\r\n";
  write(bytes);
}

void TerminalDisplay::startPageColours(std::string& bytes, Colours colours, bool coloursSet) {
  if (!choice_.runPage) return;
  const TerminalCapabilities& terminal = capabilities();
  std::string rendition(terminal.resetAttributes.padded);
  std::string bareRendition(terminal.resetAttributes.bare);
  if (coloursSet) {
    const ColourMode mode = choice_.rendering.colourMode;
    rendition += jxkvsx::rendition(colours, mode, Backgrounds::darkOnly, terminal);
    bareRendition += jxkvsx::rendition(colours, mode, Backgrounds::darkOnly, terminal, true);
  }
  if (startPageRendition_ == rendition) return;
  bytes += rendition;
  startPageRendition_ = rendition;
  changedTerminal_ = true;
  // Continuing after a stop, the terminal gets the colours back with the hidden cursor.
  setRestore(restoreFromStartPage(), resumeOnStartPage() + bareRendition);
}

void TerminalDisplay::end() {
  const StopsHeld held(guard_);
  ended_ = true;
  if (!choice_.runPage) return;
  const TerminalCapabilities& terminal = capabilities();
  std::string bytes;
  if (onRunPage_) bytes += leaveRunPage();
  onRunPage_ = false;
  if (changedTerminal_) {
    bytes += terminal.resetAttributes.padded;
    bytes += terminal.showCursor.padded;
  }
  write(bytes);
  setRestore("", "");
}

std::string TerminalDisplay::leaveRunPage() const {
  // The run page is wiped in the terminal's own colours, cursor home, before the switch back to
  // the normal screen. A terminal that switches throws the cleared alternate screen away; one
  // whose entry has the switch but that ignores it (screen without altscreen, tmux with
  // alternate-screen off, xterm's titeInhibit) is left clean, the trap's message and the prompt
  // at its top, as a terminal without an alternate screen is.
  const TerminalCapabilities& terminal = capabilities();
  std::string bytes(terminal.resetAttributes.padded);
  bytes += terminal.clearScreen.padded;
  if (terminal.hasAlternateScreen()) bytes += terminal.leaveAlternateScreen.padded;
  return bytes;
}

std::string TerminalDisplay::restoreFromRunPage() const {
  const TerminalCapabilities& terminal = capabilities();
  std::string bytes(kCancel);
  if (usesLineDrawing()) bytes += terminal.leaveLineDrawing.bare;
  // The run page is wiped before the switch back, as leaveRunPage does it.
  bytes += terminal.resetAttributes.bare;
  bytes += terminal.clearScreen.bare;
  if (terminal.hasAlternateScreen()) bytes += terminal.leaveAlternateScreen.bare;
  bytes += terminal.showCursor.bare;
  return bytes;
}

std::string TerminalDisplay::restoreFromStartPage() const {
  const TerminalCapabilities& terminal = capabilities();
  std::string bytes(kCancel);
  if (usesLineDrawing()) bytes += terminal.leaveLineDrawing.bare;
  bytes += terminal.resetAttributes.bare;
  bytes += terminal.showCursor.bare;
  return bytes;
}

std::string TerminalDisplay::resumeOnRunPage() const {
  const TerminalCapabilities& terminal = capabilities();
  std::string bytes(terminal.enterAlternateScreen.bare);
  if (usesLineDrawing()) bytes += terminal.enableLineDrawing.bare;
  bytes += terminal.hideCursor.bare;
  return bytes;
}

std::string TerminalDisplay::resumeOnStartPage() const {
  return capabilities().hideCursor.bare;
}

void TerminalDisplay::write(const std::string& bytes) {
  if (!bytes.empty()) out_.write(bytes);
}

void TerminalDisplay::setRestore(std::string_view restore, std::string_view resume) {
  if (guard_ == nullptr) return;
  guard_->setScreenRestore(restore);
  guard_->setScreenResume(resume);
}

}  // namespace jxkvsx
