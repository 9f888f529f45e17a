#include "console/screens.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace jxkvsx {

const std::string_view kWelcomeNotice = "Made for BBS operators by the jxkvsx authors.";

namespace {

// A text written `times` times over in one writeText.
struct Piece {
  std::string_view text;
  int times = 1;
};

// Rows `firstRow` to `lastRow` at `column`, each its pieces then one endLine. A foreground of
// kKeepColours places the row with moveCursor alone, in the colours left in force.
struct ScreenRow {
  int firstRow;
  int lastRow;
  int column;
  int foreground;
  int background;
  Piece pieces[3];
};

constexpr int kKeepColours = -1;

constexpr std::string_view kHorizontal = "\xC4";
constexpr std::string_view kVertical = "\xB3";
constexpr std::string_view kLightShade = "\xB0";

const ScreenRow kWelcomeScreen[] = {
    {5, 5, 22, 9, 0, {{"Welcome to Kelvarionstatix? Analyzer"}}},
    {6, 6, 38, 14, 0, {{"v1.0"}}},
    {20, 20, 18, 7, 0, {{kHorizontal, 45}}},
    {21, 21, 18, 9, 0, {{kWelcomeNotice}}},
};

using analysisWindow::captionColumn;
using analysisWindow::captionRow;
using analysisWindow::gaugeFirstColumn;
using analysisWindow::gaugeRow;
using analysisWindow::labelRow;
using analysisWindow::scaleLabels;
using analysisWindow::trackLength;

const ScreenRow kAnalysisWindow[] = {
    {4, 4, 9, 7, 1, {{"\xDA"}, {kHorizontal, 60}, {"\xBF"}}},
    {5, 13, 9, kKeepColours, 0, {{kVertical}, {" ", 60}, {kVertical}}},
    {14, 14, 9, 7, 1, {{"\xC0"}, {kHorizontal, 60}, {"\xD9"}}},
    {6, 6, 28, 15, 1, {{"JX KVSX Analyzer  v1.0"}}},
    {labelRow, labelRow, scaleLabels[0].column, 0, 1, {{scaleLabels[0].text}}},
    {labelRow, labelRow, scaleLabels[1].column, 0, 1, {{scaleLabels[1].text}}},
    {labelRow, labelRow, scaleLabels[2].column, 0, 1, {{scaleLabels[2].text}}},
    {gaugeRow, gaugeRow, gaugeFirstColumn, 9, 0, {{kLightShade, trackLength}}},
    {captionRow, captionRow, captionColumn, 14, 1, {{"Gathering data"}}},
};

void drawRows(TextConsole& console, std::span<const ScreenRow> rows) {
  for (const ScreenRow& entry : rows) {
    for (int row = entry.firstRow; row <= entry.lastRow; ++row) {
      if (entry.foreground == kKeepColours) {
        console.moveCursor(row, entry.column);
      } else {
        placeText(console, entry.column, row, entry.foreground, entry.background);
      }
      for (const Piece& piece : entry.pieces) {
        if (piece.text.empty()) continue;
        std::string text;
        for (int i = 0; i < piece.times; ++i) text += piece.text;
        console.writeText(text);
      }
      console.endLine();
    }
  }
}

// Ties go to the even neighbour, whatever rounding mode the host is in.
std::int32_t roundHalfEven(float seconds) {
  const double value = seconds;
  const double below = std::floor(value);
  const double fraction = value - below;
  auto whole = static_cast<std::int32_t>(below);
  if (fraction > 0.5 || (fraction == 0.5 && whole % 2 != 0)) ++whole;
  return whole;
}

constexpr std::int32_t kSecondsPerDay = 86400;
constexpr int kPauseSeconds = 3;
constexpr int kPauseSleepMilliseconds = 10;
constexpr int kKeyWaitMilliseconds = 50;

void pause(TextConsole& console, Clock& clock) {
  std::int32_t start = roundHalfEven(clockSeconds(clock));
  std::int32_t previous = start;
  std::int32_t dayOffset = 0;
  for (;;) {
    console.refreshDisplay();
    clock.sleepMilliseconds(kPauseSleepMilliseconds);
    const std::int32_t reading = roundHalfEven(clockSeconds(clock));
    if (previous - reading > kSecondsPerDay / 2) {
      // The clock passed midnight.
      dayOffset += kSecondsPerDay;
    } else if (reading < previous) {
      // The clock was set back (summer time ending, a correction): the time already paused
      // still counts, and the pause neither ends at once nor lasts until the clock catches up.
      start -= previous - reading;
    }
    previous = reading;
    if (reading + dayOffset >= start + kPauseSeconds) return;
  }
}

}  // namespace

void placeText(TextConsole& console, int column, int row, int foreground, int background) {
  console.moveCursor(row, column);
  console.setColours(foreground, background);
}

void showRunPage(TextConsole& console) {
  console.selectPages(1, 1);
}

void showStartPage(TextConsole& console) {
  console.selectPages(0, 0);
}

void showWelcomeScreen(TextConsole& console, Clock& clock) {
  console.clearScreen();
  drawRows(console, kWelcomeScreen);
  pause(console, clock);
}

void drawAnalysisWindow(TextConsole& console) {
  console.clearScreen();
  drawRows(console, kAnalysisWindow);
}

void clearRunPage(TextConsole& console) {
  console.clearScreen();
}

const std::string_view kCloseWindowPrompt = "Press a key to close this window.";

MessageLeft messageLeft(bool dismissedByAKeyTyped, ScreenAfterTheRun after) {
  if (after == ScreenAfterTheRun::closesWithTheRun) return {true, true};
  return {!dismissedByAKeyTyped, false};
}

void showMessageAndWait(TextConsole& console, Keyboard& keyboard,
                        std::span<const std::string_view> lines, ScreenAfterTheRun after) {
  console.clearScreen();
  // A window narrower than the lines would cut them off: they are broken where it ends, as
  // the operator's own screen breaks the trap's lines.
  const auto width = static_cast<std::size_t>(std::clamp(console.shownColumns(), 1, kColumns));
  for (std::string_view line : lines) {
    do {
      console.writeText(line.substr(0, width));
      console.endLine();
      line.remove_prefix(std::min(width, line.size()));
    } while (!line.empty());
  }
  bool keyPressed = false;
  // A batch run has no screen for anyone to dismiss, and must never hang on one.
  while (console.runPageSeen()) {
    if (!keyboard.pollKey().empty()) {
      keyPressed = true;
      break;
    }
    // With no key ever to come, waiting would never end.
    if (keyboard.inputEnded()) break;
    console.refreshDisplay();
    keyboard.waitForKey(kKeyWaitMilliseconds);
  }
  keyboard.endKeyWait();
  // A key from a pipe or a file may end the wait, as a batch file answers it, but nobody read
  // the message before it came.
  if (!messageLeft(keyPressed && keyboard.typedAtTheScreen(), after).staysOnTheStartPage) return;
  // Nobody dismissed the message, or the window goes with the run: it goes to the operator's
  // own screen, where it stays readable, instead of leaving with the run page.
  showStartPage(console);
  for (std::string_view line : lines) {
    console.writeText(line);
    console.endLine();
  }
}

void waitBeforeTheWindowCloses(TextConsole& console, Keyboard& keyboard, Clock& clock) {
  console.writeText(kCloseWindowPrompt);
  console.endLine();
  // In whole hundredths, not the console's single-precision seconds, whose rounding differs
  // where the processor keeps floats wider (x87).
  constexpr int kHundredthsOfADay = 24 * 60 * 60 * 100;
  const auto hundredthsOf = [](const ClockReading& at) {
    return ((at.hour * 60 + at.minute) * 60 + at.second) * 100 + at.hundredths;
  };
  const int start = hundredthsOf(clock.now());
  for (int waited = 0; waited < kCloseWaitMilliseconds; waited += kKeyWaitMilliseconds) {
    if (!keyboard.pollKey().empty() || keyboard.inputEnded()) break;
    // Midnight may come during the wait.
    int elapsed = hundredthsOf(clock.now()) - start;
    if (elapsed < 0) elapsed += kHundredthsOfADay;
    if (elapsed * 10 >= kCloseWaitMilliseconds) break;
    console.refreshDisplay();
    keyboard.waitForKey(kKeyWaitMilliseconds);
  }
  keyboard.endKeyWait();
}

}  // namespace jxkvsx
