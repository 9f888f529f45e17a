#pragma once

#include <span>
#include <string_view>

#include "console/clock.h"
#include "console/keyboard.h"
#include "console/text_console.h"

namespace jxkvsx {

// The maker's notice on row 21 of the welcome screen: exactly 45 characters.
extern const std::string_view kWelcomeNotice;

// Where the analysis window holds its caption, the progress gauge and the gauge's scale; the
// window draws them and the gauge writes over them.
namespace analysisWindow {
// "Gathering data" from here; the gauge's "Progress" replaces it.
inline constexpr int captionRow = 8;
inline constexpr int captionColumn = 33;
inline constexpr int progressCaptionColumn = 36;
// The cells from captionColumn that the gauge blanks before writing "Progress".
inline constexpr int captionWidth = 17;
// The gauge's track of light shade; step s is drawn at column gaugeFirstColumn + s - 1.
inline constexpr int gaugeRow = 10;
inline constexpr int gaugeFirstColumn = 15;
inline constexpr int trackLength = 49;

// A scale label under the gauge.
struct ScaleLabel {
  int column;
  std::string_view text;
};
inline constexpr int labelRow = 12;
inline constexpr ScaleLabel scaleLabels[] = {{15, "0"}, {38, "50"}, {62, "100"}};
}  // namespace analysisWindow

// moveCursor to the row and column (column first), then setColours.
void placeText(TextConsole& console, int column, int row, int foreground, int background);
// Selects page 1 for writing and showing. Raises 5 on a display without a second page.
void showRunPage(TextConsole& console);
// Selects page 0 for writing and showing; nothing changes when it already is.
void showStartPage(TextConsole& console);
// Clears the run page, draws the welcome screen and pauses 2 to 3 seconds, reading and sleeping
// on `clock` (the console's own).
void showWelcomeScreen(TextConsole& console, Clock& clock);
// Clears the run page and draws the framed analysis window with "Gathering data".
void drawAnalysisWindow(TextConsole& console);
// Clears the run page in the colours in force.
void clearRunPage(TextConsole& console);
// What becomes of the operator's screen when the program ends.
enum class ScreenAfterTheRun {
  // It stays, with whatever the run left on it: a terminal's, or a console a prompt, a batch
  // file or a task shares.
  stays,
  // It closes with the program: a console window of its own that the desktop shell opened for
  // it (a double-click).
  closesWithTheRun,
};

// What a message of the run leaves at its end.
struct MessageLeft {
  // The message is written on the start page, where it is still there after the run.
  bool staysOnTheStartPage = true;
  // The end of the run waits for a key under it before the program ends.
  bool waitsForAKey = false;
};

// The one decision of what a message leaves: it stays unless a key typed by someone who saw
// it dismissed it on a screen that stays; under a window that closes with the run the end
// waits for a key, so that it can be read.
MessageLeft messageLeft(bool dismissedByAKeyTyped, ScreenAfterTheRun after);

// The line under a message on a window that closes with the run.
extern const std::string_view kCloseWindowPrompt;
// The longest the end of a run waits under it.
inline constexpr int kCloseWaitMilliseconds = 10 * 60 * 1000;

// Clears the page, writes the lines from row 1 and waits on `keyboard` (the console's own) for
// any key, or the end of input; on a display whose run page nobody sees it does not wait. When
// messageLeft says so for the key that came, or for none, the start page is shown and the lines
// are written on it too, where they stay after the run.
void showMessageAndWait(TextConsole& console, Keyboard& keyboard,
                        std::span<const std::string_view> lines, ScreenAfterTheRun after);

// Writes kCloseWindowPrompt on the page in use and waits on `keyboard` for any key, the end of
// input, or kCloseWaitMilliseconds as `clock` counts them (or as the waits add up, should the
// clock stand still).
void waitBeforeTheWindowCloses(TextConsole& console, Keyboard& keyboard, Clock& clock);

}  // namespace jxkvsx
