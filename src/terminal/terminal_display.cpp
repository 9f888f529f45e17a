#include "terminal/terminal_display.h"

#include <algorithm>

#include "terminal/page_rendering.h"
#include "terminal/terminal_characters.h"

namespace jxkvsx {
namespace {

// CAN first in what a signal handler writes: a signal may strike in the middle of a sequence,
// which CAN cancels.
constexpr std::string_view kCancel = "\x18";

}  // namespace

TerminalDisplay::TerminalDisplay(ByteSink& out, TerminalWindow& window, const DisplayChoice& choice,
                                 TerminalGuard* guard)
    : out_(out), window_(window), choice_(choice), guard_(guard), size_(window.size()) {
  givingBack_.leaveRunPage = leaveRunPage();
  givingBack_.restoreFromStartPage = restoreFromStartPage();
  givingBack_.resumeOnStartPage = resumeOnStartPage();
}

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
    // Made at the start, so that leaving the run page asks for no memory.
    write(givingBack_.leaveRunPage);
    // Leaving the alternate screen restores the normal screen's cursor and rendition as saved
    // when entering; some terminals restore its visibility too, so it is hidden again until the
    // end.
    if (terminal.hasAlternateScreen()) write(terminal.hideCursor.padded);
    onRunPage_ = false;
    startPageRendition_.reset();
    // Only once the terminal has left the run page may a signal's restore skip leaving it.
    setRestore(givingBack_.restoreFromStartPage, givingBack_.resumeOnStartPage);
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

int TerminalDisplay::shownColumns() const {
  return std::min(window_.size().columns, kColumns);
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
  // Only bytes made before: the terminal is given back even with memory run out.
  const TerminalCapabilities& terminal = capabilities();
  if (onRunPage_) write(givingBack_.leaveRunPage);
  onRunPage_ = false;
  if (changedTerminal_) {
    write(terminal.resetAttributes.padded);
    write(terminal.showCursor.padded);
  }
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
