#pragma once

#include <span>
#include <string_view>

#include "console/text_console.h"

namespace jxkvsx {

// The maker's notice on row 21 of the welcome screen: exactly 45 characters.
extern const std::string_view kWelcomeNotice;

// moveCursor to the row and column (column first), then setColours.
void placeText(TextConsole& console, int column, int row, int foreground, int background);
// Selects page 1 for writing and showing. Raises 5 on a display without a second page.
void showRunPage(TextConsole& console);
// Selects page 0 for writing and showing; nothing changes when it already is.
void showStartPage(TextConsole& console);
// Clears the run page, draws the welcome screen and pauses 2 to 3 seconds.
void showWelcomeScreen(TextConsole& console);
// Clears the run page and draws the framed analysis window with "Gathering data".
void drawAnalysisWindow(TextConsole& console);
// Clears the run page in the colours in force.
void clearRunPage(TextConsole& console);
// Clears the page, writes the lines from row 1 and waits for any key (or the end of input).
void showMessageAndWait(TextConsole& console, std::span<const std::string_view> lines);

}  // namespace jxkvsx
