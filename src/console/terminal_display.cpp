#include "console/terminal_display.h"

#include <algorithm>

#include "console/code_page_437.h"

namespace jxkvsx {
namespace {

constexpr std::string_view kEnterAlternateScreen = "\x1b[?1049h";
constexpr std::string_view kLeaveAlternateScreen = "\x1b[?1049l";
constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kShowCursor = "\x1b[?25h";
constexpr std::string_view kClearScreen = "\x1b[2J";
// CAN first: a signal may strike in the middle of a sequence, which CAN cancels.
constexpr std::string_view kRestoreFromRunPage = "\x18\x1b[0m\x1b[?1049l\x1b[?25h";
constexpr std::string_view kRestoreFromStartPage = "\x18\x1b[0m\x1b[?25h";
constexpr std::string_view kResumeOnRunPage = "\x1b[?1049h\x1b[?25l";
constexpr std::string_view kResumeOnStartPage = "\x1b[?25l";

std::string cursorTo(int row, int column) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

// Cells written left to right, with the rendition changed only where it differs.
class CellWriter {
 public:
  CellWriter(std::string& bytes, ColourMode mode) : bytes_(bytes), mode_(mode) {}
  void put(int row, int column, const Cell& cell) {
    if (row != row_ || column != column_) bytes_ += cursorTo(row, column);
    if (!coloursKnown_ || !(colours_ == cell.colours)) {
      bytes_ += colourSequence(cell.colours, mode_, Backgrounds::darkOnly);
      colours_ = cell.colours;
      coloursKnown_ = true;
    }
    bytes_ += kCodePage437Utf8[cell.character];
    row_ = row;
    column_ = column + 1;
  }

 private:
  std::string& bytes_;
  ColourMode mode_;
  bool coloursKnown_ = false;
  Colours colours_;
  int row_ = 0;
  int column_ = 0;
};

}  // namespace

std::string renderPage(const Page& page, ColourMode mode, int rows, int columns) {
  std::string bytes(kResetAttributes);
  bytes += kClearScreen;
  CellWriter writer(bytes, mode);
  const int lastRow = std::min(rows, kRows);
  const int lastColumn = std::min(columns, kColumns);
  for (int r = 1; r <= lastRow; ++r) {
    for (int c = 1; c <= lastColumn; ++c) writer.put(r, c, page.cellAt(r, c));
  }
  return bytes;
}

std::string renderChanges(const Page& before, const Page& after, ColourMode mode, int rows,
                          int columns) {
  std::string bytes;
  CellWriter writer(bytes, mode);
  const int lastRow = std::min(rows, kRows);
  const int lastColumn = std::min(columns, kColumns);
  for (int r = 1; r <= lastRow; ++r) {
    for (int c = 1; c <= lastColumn; ++c) {
      if (!(before.cellAt(r, c) == after.cellAt(r, c))) writer.put(r, c, after.cellAt(r, c));
    }
  }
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
  // The display may be told of a resize only now; the new size serves the drawing below.
  window_.takeResize();
  size_ = window_.size();
  std::string bytes;
  if (page == 1 && !onRunPage_) {
    bytes += kEnterAlternateScreen;
    bytes += kHideCursor;
    bytes += renderPage(contents, choice_.colours, size_.rows, size_.columns);
    drawn_ = contents;
    onRunPage_ = true;
    changedTerminal_ = true;
    setRestore(kRestoreFromRunPage, kResumeOnRunPage);
  } else if (page == 0 && onRunPage_) {
    // Leaving restores the normal screen's cursor and rendition as saved when entering; some
    // terminals restore its visibility too, so it is hidden again until the end.
    bytes += kLeaveAlternateScreen;
    bytes += kHideCursor;
    onRunPage_ = false;
    startPageRendition_.reset();
    // Only once the terminal has left the alternate screen may a signal's restore skip leaving.
    write(bytes);
    setRestore(kRestoreFromStartPage, kResumeOnStartPage);
    return;
  }
  write(bytes);
}

void TerminalDisplay::runPageChanged(const Page& contents) {
  const StopsHeld held(guard_);
  if (!onRunPage_) return;
  if (window_.takeResize()) {
    size_ = window_.size();
    write(renderPage(contents, choice_.colours, size_.rows, size_.columns));
  } else {
    write(renderChanges(drawn_, contents, choice_.colours, size_.rows, size_.columns));
  }
  drawn_ = contents;
}

void TerminalDisplay::refresh() {
  const StopsHeld held(guard_);
  if (onRunPage_) redrawOnResize();
}

void TerminalDisplay::redrawOnResize() {
  if (!window_.takeResize()) return;
  size_ = window_.size();
  write(renderPage(drawn_, choice_.colours, size_.rows, size_.columns));
}

void TerminalDisplay::startPageText(std::string_view text, Colours colours, bool coloursSet) {
  const StopsHeld held(guard_);
  std::string bytes;
  startPageColours(bytes, colours, coloursSet);
  bytes += codePage437ToUtf8(text);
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
  std::string rendition(kResetAttributes);
  if (coloursSet) rendition += colourSequence(colours, choice_.colours, Backgrounds::darkOnly);
  if (startPageRendition_ == rendition) return;
  bytes += rendition;
  startPageRendition_ = rendition;
  changedTerminal_ = true;
  // Continuing after a stop, the terminal gets the colours back with the hidden cursor.
  setRestore(kRestoreFromStartPage, std::string(kResumeOnStartPage) + rendition);
}

void TerminalDisplay::end() {
  const StopsHeld held(guard_);
  ended_ = true;
  if (!choice_.runPage) return;
  std::string bytes;
  if (onRunPage_) bytes += kLeaveAlternateScreen;
  onRunPage_ = false;
  if (changedTerminal_) {
    bytes += kResetAttributes;
    bytes += kShowCursor;
  }
  write(bytes);
  setRestore("", "");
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
