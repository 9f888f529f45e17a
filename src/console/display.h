#pragma once

#include <string_view>

#include "console/page.h"

namespace jxkvsx {

// Where the text console's pages become visible. Page 1, the run page, is drawn from the
// page model; page 0, the operator's own screen, cannot be read back, so what is written on it
// is passed through as text and line ends.
class Display {
 public:
  virtual ~Display() = default;
  // Whether the display has a second page (the run page).
  virtual bool hasRunPage() const = 0;
  // The shown page changed to `page`; `contents` is that page as the model holds it.
  virtual void showPage(int page, const Page& contents) = 0;
  // Cells of the run page changed while it is shown (cursor moves are not told: it is hidden).
  virtual void runPageChanged(const Page& contents) = 0;
  // Text written on the start page at its cursor, in the given colours, as one writeText gave
  // it (wraps inside it are the display's own); `coloursSet` tells whether the run has ever set
  // colours (if not, the terminal's own defaults serve).
  virtual void startPageText(std::string_view text, Colours colours, bool coloursSet) = 0;
  // An explicit endLine on the start page.
  virtual void startPageLineEnd(Colours colours, bool coloursSet) = 0;
  // The end of the console's use: the start page shown, the cursor shown, attributes reset.
  virtual void end() = 0;
  // Whether anyone sees the run page. A display whose pages nobody sees (a batch run) has no
  // screen to dismiss, so no key is waited for on it.
  virtual bool runPageSeen() const { return true; }
  // How many of the run page's 80 columns the operator's screen shows: fewer on a narrow
  // terminal window, which shows each row from its first column.
  virtual int shownColumns() const { return kColumns; }
  // Called while the run waits (the pause, the wait for a key): a display that can change
  // under the run (a terminal window resized, a continue after a stop) catches up with it here.
  virtual void refresh() {}
};

}  // namespace jxkvsx
