#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/byte_sink.h"
#include "console/display.h"
#include "console/page.h"
#include "terminal/display_choice.h"
#include "terminal/page_rendering.h"
#include "terminal/terminal_colours.h"
#include "terminal/terminal_guard.h"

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

// The display on a terminal, in the sequences of the choice's codes. Page 1 is the terminal's
// alternate screen, drawn from the page model; page 0 is its normal screen, which is written
// through at the terminal's own cursor (a line end is CR LF, and wraps and scrolls are the
// terminal's). On a terminal without an alternate screen, page 1 is drawn on its one screen,
// and leaving it clears that screen in the terminal's default colours with the cursor at the
// top left, so that what page 0 gets next starts on a clean screen. The cursor is hidden while
// the run lasts and shown again at the end, when every attribute is reset. A display chosen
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
  // alternate screen, so that the normal screen and its cursor come back as they were (without
  // one: clears the screen).
  void showPage(int page, const Page& contents) override;
  // Draws the cells that changed (all of them after a resize).
  void runPageChanged(const Page& contents) override;
  // The text in the rendering's characters, after the colours: the terminal's defaults when never
  // set.
  void startPageText(std::string_view text, Colours colours, bool coloursSet) override;
  // CR LF.
  void startPageLineEnd(Colours colours, bool coloursSet) override;
  // Leaves the run page if still on it, resets the attributes, shows the cursor.
  void end() override;
  // A resize, or a continue after a stop, redraws the shown run page whole.
  void refresh() override;
  // The window's columns, up to the page's 80.
  int shownColumns() const override;

 private:
  void write(const std::string& bytes);
  void setRestore(std::string_view restore, std::string_view resume);
  const TerminalCapabilities& capabilities() const { return choice_.rendering.capabilities; }
  bool usesLineDrawing() const { return choice_.rendering.characters == CharacterSet::lineDrawing; }
  // What a signal handler writes to give the terminal back, or to take it again after a stop.
  // The bytes that leave the run page for the normal screen.
  std::string leaveRunPage() const;
  std::string restoreFromRunPage() const;
  std::string restoreFromStartPage() const;
  std::string resumeOnRunPage() const;
  std::string resumeOnStartPage() const;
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
  // What leaving the run page and giving the terminal back write, made at the start.
  struct GivingBack {
    std::string leaveRunPage;
    std::string restoreFromStartPage;
    std::string resumeOnStartPage;
  };
  GivingBack givingBack_;
  // What the alternate screen shows, to draw only the changes.
  Page drawn_;
  // The rendition last set on the normal screen, when known.
  std::optional<std::string> startPageRendition_;
};

}  // namespace jxkvsx
