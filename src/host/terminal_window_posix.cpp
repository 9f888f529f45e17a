/*
 * Asks the terminal for its size and takes resizes from the signal handlers' note.
 */
#include "host/terminal_window_posix.h"

#include <sys/ioctl.h>

#include "host/signals_posix.h"

namespace jxkvsx {

TerminalSize HostTerminalWindow::size() {
  winsize window{};
  // A terminal whose size was never set can answer with zeros, which count as no answer.
  if (ioctl(fd_, TIOCGWINSZ, &window) != 0 || window.ws_row == 0 || window.ws_col == 0) {
    return TerminalSize{};
  }
  return TerminalSize{window.ws_row, window.ws_col};
}

bool HostTerminalWindow::takeResize() {
  return takeResizeNote();
}

}  // namespace jxkvsx
