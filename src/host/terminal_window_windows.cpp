/*
 * Finds resizes by comparison: size() remembers each answer, and takeResize() asks again and
 * compares. A direct call of size() therefore uses up a resize that takeResize() would have
 * reported.
 */
#include "host/terminal_window_windows.h"

#include <windows.h>

namespace jxkvsx {

TerminalSize HostTerminalWindow::size() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  TerminalSize size;
  if (GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info)) {
    // Both edges belong to the window: Top 0 and Bottom 24 make 25 rows.
    const int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
    const int columns = info.srWindow.Right - info.srWindow.Left + 1;
    if (rows > 0 && columns > 0) size = TerminalSize{rows, columns};
  }
  last_ = size;
  known_ = true;
  return size;
}

bool HostTerminalWindow::takeResize() {
  // With no earlier size to compare, the first call only sets one.
  if (!known_) {
    size();
    return false;
  }
  // Copied first, because size() overwrites last_.
  const TerminalSize before = last_;
  return size() != before;
}

}  // namespace jxkvsx
