#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/byte_sink.h"
#include "console/display.h"
#include "console/display_choice.h"
#include "console/page.h"
#include "console/terminal_colours.h"
#include "console/terminal_guard.h"

namespace jxkvsx {

struct TerminalSize {
  int rows = kRows;
  int columns = kColumns;
  friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

// The terminal's window as the display needs it.
class TerminalWindow {
 public:
  virtual ~TerminalWindow() = default;
  // The window's size now.
  virtual TerminalSize size() = 0;
  // True once after each change of the window's size.
  virtual bool takeResize() = 0;
};

// Draws a whole page from the top-left corner of a terminal of `rows` x `columns`: the screen
// cleared in the terminal's default colours, then every cell that fits, in its colours, code
// page 437 shown as UTF-8. Leaves the cursor position and colours undefined.
std::string renderPage(const Page& page, ColourMode mode, int rows, int columns);

// Draws only the cells that differ between `before` (what the terminal shows) and `after`.
std::string renderChanges(const Page& before, const Page& after, ColourMode mode, int rows,
                          int columns);

// The display on a terminal. Page 1 is the terminal's alternate screen, drawn from the page
// model; page 0 is its normal screen, which is written through at the terminal's own cursor (a
// line end is CR LF, and wraps and scrolls are the terminal's). The cursor is hidden while page
// 1 is shown and shown again at the end, when every attribute is reset. A display chosen
// without a run page writes no control sequence at all, only text and CR LF. The sink, the
// window and the guard are borrowed and must outlive the display; the guard is told after each
// change what would give the terminal back.
class TerminalDisplay : public Display {
 public:
  TerminalDisplay(ByteSink& out, TerminalWindow& window, const DisplayChoice& choice,
                  TerminalGuard* guard = nullptr);
  // Gives the terminal back as end() does, if end() was not reached.
  ~TerminalDisplay() override;
  TerminalDisplay(const TerminalDisplay&) = delete;
  TerminalDisplay& operator=(const TerminalDisplay&) = delete;

  bool hasRunPage() const override { return choice_.runPage; }
  // Page 1: enters the alternate screen, hides the cursor and draws the page. Page 0: leaves the
  // alternate screen, so that the normal screen and its cursor come back as they were.
  void showPage(int page, const Page& contents) override;
  // Draws the cells that changed (all of them after a resize).
  void runPageChanged(const Page& contents) override;
  // The text in UTF-8, after the colours: the terminal's defaults when never set.
  void startPageText(std::string_view text, Colours colours, bool coloursSet) override;
  // CR LF.
  void startPageLineEnd(Colours colours, bool coloursSet) override;
  // Leaves the alternate screen if still on it, resets the attributes, shows the cursor.
  void end() override;
  // A resize redraws the shown run page at the new size.
  void refresh() override;

 private:
  void write(const std::string& bytes);
  void setRestore(std::string_view restore, std::string_view resume);
  void startPageColours(std::string& bytes, Colours colours, bool coloursSet);
  // Draws the run page whole again when the window changed size.
  void redrawOnResize();

  ByteSink& out_;
  TerminalWindow& window_;
  DisplayChoice choice_;
  TerminalGuard* guard_;
  TerminalSize size_;
  bool onRunPage_ = false;
  bool ended_ = false;
  bool changedTerminal_ = false;
  // What the alternate screen shows, to draw only the changes.
  Page drawn_;
  // The rendition last set on the normal screen, when known.
  std::optional<std::string> startPageRendition_;
};

}  // namespace jxkvsx
