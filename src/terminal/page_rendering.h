#pragma once

// A page as a terminal's bytes: drawn whole, or only where it changed.

#include <string>

#include "console/page.h"
#include "terminal/display_choice.h"

namespace jxkvsx {

// Draws a whole page from the top-left corner of a terminal of `rows` x `columns` with `rendering`:
// the screen cleared in the terminal's default colours, then every cell that fits, in its colours
// and characters as the rendering shows them. Leaves the cursor position and colours undefined, and
// the terminal outside its line-drawing set.
std::string renderPage(const Page& page, const TerminalRendering& rendering, int rows, int columns);

// Draws only the cells that differ between `before` (what the terminal shows) and `after`.
std::string renderChanges(const Page& before, const Page& after, const TerminalRendering& rendering,
                          int rows, int columns);

}  // namespace jxkvsx
