/*
 * Tests the page renderer and the terminal display by feeding the bytes they write to an emulated
 * terminal and reading back its cells, colours and cursor. DisplayOnTerminal joins the pieces: a
 * TextConsole drives the display, whose bytes gather in a sink until show() passes them on, while
 * a fake window supplies sizes and a recording guard keeps what a signal handler would write. A
 * test must call show() before it looks at the terminal. Stops and signals are played by feeding
 * the guard's bytes directly. A smaller emulator covers terminals that wrap as soon as the last
 * column is written.
 */
#include "terminal/terminal_display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "base/code_page_437.h"
#include "console/byte_sink.h"
#include "console/progress_gauge.h"
#include "console/screens.h"
#include "console/text_console.h"
#include "testing/run_pages.h"
#include "testing/vterm_screen.h"

namespace jxkvsx {
namespace {

using testing::EmulatedTerminal;
using testing::kDefaultColour;

// A window whose size the test sets; setting it reports one resize.
class FakeWindow : public TerminalWindow {
 public:
  TerminalSize size() override { return size_; }
  // Reading the flag clears it, so a second call gives false until the next resize, as
  // TerminalWindow asks.
  bool takeResize() override {
    const bool resized = resized_;
    resized_ = false;
    return resized;
  }
  // The flag is set even when the size stays the same, which lets a test play the continue after a
  // stop.
  void resize(TerminalSize size) {
    size_ = size;
    resized_ = true;
  }

 private:
  TerminalSize size_;
  bool resized_ = false;
};

// Keeps the last bytes of each kind, copied because the display passes views of temporary strings,
// and counts holds so that a test can see them balanced.
class RecordingGuard : public TerminalGuard {
 public:
  void setScreenRestore(std::string_view bytes) override { screen = bytes; }
  void setScreenResume(std::string_view bytes) override { resume = bytes; }
  void holdStops() override { ++holds; }
  void letStopsThrough() override { --holds; }
  std::string screen;
  std::string resume;
  int holds = 0;
};

// What the operator's shell left on the normal screen: two rows and the cursor after a prompt.
constexpr std::string_view kShellScreen = "bbs$ ls\r\nactivity.log  jxkvsx.cfg\r\nbbs$ ";

// The built-in xterm-like codes in UTF-8, with the colours in `mode`.
TerminalRendering xtermRendering(ColourMode mode = ColourMode::ansi16) {
  return TerminalRendering{builtInXtermCapabilities(), mode, CharacterSet::utf8};
}

// A choice of the terminal display on an xterm-like terminal with a run page, or without one.
DisplayChoice xtermChoice(bool runPage = true) {
  DisplayChoice choice;
  choice.terminal = true;
  choice.runPage = runPage;
  choice.rendering = xtermRendering();
  return choice;
}

// A page of all 256 characters, in every pair of colours in turn.
Page everyCharacterPage() {
  Page page;
  for (int i = 0; i < kRows * kColumns; ++i) {
    Cell& cell = page.cells[static_cast<std::size_t>(i)];
    cell.character = static_cast<std::uint8_t>(i % 256);
    // The pair repeats after 128 cells and the character after 256, so a character comes back in
    // the same pair each time: 0x41 is 65, giving foreground 1 on background 4.
    cell.colours = Colours{i % 16, (i / 16) % 8};
  }
  return page;
}

TEST(RenderPage, EveryCharacterInEveryColourPairShowsOnTheTerminal) {
  const Page page = everyCharacterPage();
  for (ColourMode mode : {ColourMode::ansi16, ColourMode::trueColour}) {
    EmulatedTerminal terminal;
    terminal.feed(renderPage(page, xtermRendering(mode), kRows, kColumns));
    EXPECT_EQ(terminal.differencesFrom(page), "")
        << "mode " << (mode == ColourMode::ansi16 ? "ansi16" : "trueColour");
  }
}

TEST(RenderPage, CodePage437BecomesItsUnicodeCharacters) {
  struct Case {
    std::uint8_t byte;
    char32_t shown;
  };
  const Case cases[] = {{0x00, U' '},      {0x01, U'\u263A'}, {0x1B, U'\u2190'}, {0x41, U'A'},
                        {0x7F, U'\u2302'}, {0x82, U'\u00E9'}, {0xB0, U'\u2591'}, {0xB2, U'\u2593'},
                        {0xC4, U'\u2500'}, {0xDA, U'\u250C'}, {0xE1, U'\u00DF'}, {0xFE, U'\u25A0'},
                        {0xFF, U'\u00A0'}};
  Page page;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // The cases lie side by side on row 1, case 0 in column 1; the same sum finds them again
    // below.
    page.cellAt(1, static_cast<int>(i) + 1).character = cases[i].byte;
  }
  EmulatedTerminal terminal;
  terminal.feed(renderPage(page, xtermRendering(), kRows, kColumns));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const char32_t code = terminal.cellCode(1, static_cast<int>(i) + 1);
    // A cell code of 0 counts as a space, so the case for byte 0x00 holds whichever of the two the
    // emulator reports.
    EXPECT_EQ(code == 0 ? U' ' : code, cases[i].shown) << "case byte " << int{cases[i].byte};
  }
}

TEST(RenderPage, SmallerTerminalShowsWhatFitsFromTheTopLeft) {
  struct Case {
    const char* name;
    int rows;
    int columns;
  };
  const Case cases[] = {{"80 x 24", 24, 80}, {"60 x 20", 20, 60}, {"100 x 30", 30, 100}};
  const Page page = everyCharacterPage();
  for (const Case& c : cases) {
    EmulatedTerminal terminal(c.rows, c.columns);
    // Leaves text under the page and the cursor away from the corner, so the drawing has to place
    // itself.
    terminal.feed("old text everywhere");
    terminal.feed(renderPage(page, xtermRendering(), c.rows, c.columns));
    EXPECT_EQ(terminal.differencesFrom(page), "") << "case " << c.name;
    // Nothing wrapped into or scrolled the rows below, nor the columns right of the page.
    if (c.rows > kRows) {
      // Only the 100 x 30 case has rows below the page and columns beside it; on the smaller ones
      // the page is cut at the window's edge.
      EXPECT_EQ(terminal.rowText(kRows + 1), "") << "case " << c.name;
    }
    if (c.columns > kColumns) {
      EXPECT_EQ(terminal.cellText(1, kColumns + 1), " ") << "case " << c.name;
      EXPECT_EQ(terminal.foreground(1, kColumns + 1), kDefaultColour) << "case " << c.name;
    }
  }
}

// A terminal that wraps at once in its last column (am without xenl, as ansi, pcansi and cons25
// are), reading the built-in cursor, insert and clear sequences: what it shows, and whether
// anything made it scroll.
class WrapsAtOnceTerminal {
 public:
  // Cells start as '.', which no case writes, so a cell that neither a clear nor a character
  // reached is told apart from a blank.
  WrapsAtOnceTerminal(int rows, int columns)
      : rows_(rows), columns_(columns), cells_(static_cast<std::size_t>(rows * columns), '.') {}
  void feed(std::string_view bytes) {
    for (std::size_t at = 0; at < bytes.size(); ++at) {
      if (bytes[at] != '\x1b') {
        put(bytes[at]);
        continue;
      }
      // CSI parameters and the final byte.
      std::size_t end = at + 2;
      // An '@' ends a sequence too but is not a letter, so it is named beside isalpha, whose
      // argument must not be a negative char.
      while (end < bytes.size() && !std::isalpha(static_cast<unsigned char>(bytes[end])) &&
             bytes[end] != '@') {
        ++end;
      }
      const std::string parameters(bytes.substr(at + 2, end - at - 2));
      if (bytes[end] == 'H') {
        // 10;80 gives row 10, column 80; a sequence without parameters goes to the top left, and
        // one without a semicolon to column 1.
        const std::size_t semicolon = parameters.find(';');
        row_ = parameters.empty() ? 1 : std::stoi(parameters.substr(0, semicolon));
        column_ = semicolon == std::string::npos ? 1 : std::stoi(parameters.substr(semicolon + 1));
      } else if (bytes[end] == '@') {
        // Shifts from the right end down, so each cell is read before it is overwritten; the
        // character in the last column drops off and the cursor stays.
        for (int c = columns_; c > column_; --c) cell(row_, c) = cell(row_, c - 1);
        cell(row_, column_) = ' ';
      } else if (bytes[end] == 'K') {
        for (int c = column_; c <= columns_; ++c) cell(row_, c) = ' ';
        // Noted only when the cursor stands in the corner itself, not when a clear from further
        // left also reaches it.
        if (row_ == rows_ && column_ == columns_) bottomRightCleared = true;
      } else if (bytes[end] == 'J') {
        std::fill(cells_.begin(), cells_.end(), ' ');
      }
      // The loop's own step then passes the final byte; colours and other sequences not handled
      // above end here without effect.
      at = end;
    }
  }
  // Rows and columns count from 1, as in the cursor sequences: on 80 columns, row 2, column 1 is
  // index 80.
  char& cell(int row, int column) {
    return cells_[static_cast<std::size_t>((row - 1) * columns_ + column - 1)];
  }
  bool scrolled = false;
  bool bottomRightCleared = false;

 private:
  // Moves on at once after the last column. On 25 x 80 a character at row 25, column 80 makes the
  // column 81, then the row 26, and sets scrolled. The contents are not moved, and each byte
  // counts as one column, so only ASCII text fits here.
  void put(char character) {
    cell(row_, column_) = character;
    if (++column_ <= columns_) return;
    column_ = 1;
    if (++row_ <= rows_) return;
    scrolled = true;
    row_ = rows_;
  }
  int rows_;
  int columns_;
  int row_ = 1;
  int column_ = 1;
  std::vector<char> cells_;
};

// A character put straight into the corner would scroll such a terminal. Each case says which
// means the terminal has, an insert or a clear that paints the background, what the corner must
// show, and whether it was reached by a clear.
TEST(RenderPage, TheBottomRightCellNeverScrollsATerminalThatWrapsAtOnce) {
  struct Case {
    const char* name;
    bool insert;
    bool backgroundErase;
    char lastCharacter;
    char shownLast;
    bool cleared;  // the bottom right cell painted by a clear to the line's end
  };
  const Case cases[] = {
      {"an insert", true, false, 'X', 'X', false},
      {"an insert, a blank", true, true, ' ', ' ', false},
      {"no insert, a blank, bce", false, true, ' ', ' ', true},
      // Left as the page's clear left it.
      {"no insert, a blank, no bce", false, false, ' ', ' ', false},
  };
  for (const Case& c : cases) {
    // With one row fewer the terminal's corner is no longer the page's, so the care taken must
    // follow the terminal's size.
    for (const int rows : {kRows, kRows - 1}) {
      TerminalRendering rendering = xtermRendering();
      rendering.colourMode = ColourMode::none;
      rendering.capabilities.wrapsAtOnce = true;
      if (c.insert) rendering.capabilities.insertCharacter = unpadded("\x1b[@");
      rendering.capabilities.clearToLineEnd = unpadded("\x1b[K");
      rendering.capabilities.backgroundColourErase = c.backgroundErase;
      Page before;
      Page page;
      // Y and Z stand beside and above the corner. An insert shifts cells along the row, so Y must
      // be found in its own place afterwards, and Z must survive the wrap at the end of its row.
      page.cellAt(rows, kColumns - 1).character = 'Y';
      page.cellAt(rows, kColumns).character = static_cast<std::uint8_t>(c.lastCharacter);
      page.cellAt(rows - 1, kColumns).character = 'Z';
      for (const bool whole : {true, false}) {
        WrapsAtOnceTerminal terminal(rows, kColumns);
        // The second way draws the default page first and then only the differences, so both
        // drawing functions meet the corner.
        terminal.feed(whole ? renderPage(page, rendering, rows, kColumns)
                            : renderPage(before, rendering, rows, kColumns) +
                                  renderChanges(before, page, rendering, rows, kColumns));
        const std::string name = std::string(c.name) + (whole ? ", whole page" : ", changes") +
                                 ", " + std::to_string(rows) + " rows";
        EXPECT_FALSE(terminal.scrolled) << "case " << name;
        EXPECT_EQ(terminal.cell(rows, kColumns), c.shownLast) << "case " << name;
        EXPECT_EQ(terminal.bottomRightCleared, c.cleared) << "case " << name;
        EXPECT_EQ(terminal.cell(rows, kColumns - 1), 'Y') << "case " << name;
        EXPECT_EQ(terminal.cell(rows - 1, kColumns), 'Z') << "case " << name;
      }
    }
  }
}

// The changes are fed to a terminal that already shows the earlier page, so a cell left out or a
// wrong cursor move shows as a difference from the later one.
TEST(RenderChanges, DrawsOnlyWhatDiffersAndEndsOnTheNewPage) {
  struct Case {
    const char* name;
    Page before;
    Page after;
  };
  const Case cases[] = {
      {"welcome to window", testing::welcomeRunPage(), testing::gaugeRunPage(300, 0)},
      {"one gauge step", testing::gaugeRunPage(300, 6), testing::gaugeRunPage(300, 12)},
      {"the whole gauge", testing::gaugeRunPage(50, 0), testing::gaugeRunPage(50, 50)},
  };
  for (const Case& c : cases) {
    EmulatedTerminal terminal;
    terminal.feed(renderPage(c.before, xtermRendering(), kRows, kColumns));
    const std::string changes = renderChanges(c.before, c.after, xtermRendering(), kRows, kColumns);
    terminal.feed(changes);
    EXPECT_EQ(terminal.differencesFrom(c.after), "") << "case " << c.name;
  }
  // One step of the gauge is one cell: its place, its colours and its character.
  EXPECT_EQ(renderChanges(testing::gaugeRunPage(300, 6), testing::gaugeRunPage(300, 12),
                          xtermRendering(), kRows, kColumns),
            "\x1b[10;16H\x1b[95;40m\xE2\x96\x93");
  // Equal pages give no bytes at all, not even a cursor move or a reset.
  EXPECT_EQ(renderChanges(testing::welcomeRunPage(), testing::welcomeRunPage(), xtermRendering(),
                          kRows, kColumns),
            "");
}

// The display as the console drives it, its bytes fed to an emulated terminal.
struct DisplayOnTerminal {
  explicit DisplayOnTerminal(const DisplayChoice& choice = xtermChoice(),
                             testing::EmulatorKind kind = {})
      : display(sink, window, choice, &guard), terminal(kRows, kColumns, kind) {
    // Fed to the terminal directly, so the shell's text does not count in written.
    terminal.feed(kShellScreen);
  }
  // Passes on what the display wrote since the last call and empties the sink, so nothing is fed
  // twice; written keeps all of it, ignored screen switches included.
  void show() {
    feed(sink.text);
    written += sink.text;
    sink.text.clear();
  }
  // Feeds the terminal; one that ignores the switch to the alternate screen never sees it.
  void feed(std::string bytes) {
    if (ignoresScreenSwitch) {
      for (const std::string_view sw : {"\x1b[?1049h", "\x1b[?1049l"}) {
        // Each search starts again from the front and each erase shortens the string, so the loop
        // ends when no switch is left.
        for (std::size_t at; (at = bytes.find(sw)) != std::string::npos;)
          bytes.erase(at, sw.size());
      }
    }
    terminal.feed(bytes);
  }
  bool ignoresScreenSwitch = false;
  // Members are made in this order and destroyed in reverse. The display borrows the sink, the
  // window and the guard, and the console is given the display, so each must come after what it
  // uses.
  StringSink sink;
  FakeWindow window;
  RecordingGuard guard;
  TerminalDisplay display;
  TextConsole console{display};
  EmulatedTerminal terminal;
  std::string written;
  ProgressGauge gauge;
};

TEST(TerminalDisplay, RunPageIsTheAlternateScreenAndTheNormalScreenComesBack) {
  DisplayOnTerminal t;
  TextConsole& console = t.console;
  const std::string shellScreen = t.terminal.screenText();

  showRunPage(console);
  t.show();
  EXPECT_TRUE(t.terminal.alternateScreen());
  EXPECT_FALSE(t.terminal.cursorVisible());
  EXPECT_EQ(t.terminal.differencesFrom(console.page(1)), "");

  drawAnalysisWindow(console);
  t.show();
  EXPECT_EQ(t.terminal.differencesFrom(console.page(1)), "");
  EXPECT_EQ(t.terminal.rowText(6),
            "        │                  JX KVSX Analyzer  v1.0" + std::string(20, ' ') + "│");

  showStartPage(console);
  t.show();
  EXPECT_FALSE(t.terminal.alternateScreen());
  EXPECT_EQ(t.terminal.screenText(), shellScreen);
  // Two rows and a prompt of five characters had put the shell's cursor at row 3, column 6.
  EXPECT_EQ(t.terminal.cursorRow(), 3);
  EXPECT_EQ(t.terminal.cursorColumn(), 6);
  EXPECT_FALSE(t.terminal.cursorVisible()) << "hidden until the end";

  console.endConsole();
  t.show();
  EXPECT_TRUE(t.terminal.cursorVisible());
  EXPECT_EQ(t.terminal.screenText(), shellScreen);
  EXPECT_EQ(t.terminal.cursorRow(), 3);
  EXPECT_EQ(t.terminal.cursorColumn(), 6);
  // The shell's next output is in the terminal's own colours.
  t.terminal.feed("x");
  EXPECT_EQ(t.terminal.foreground(3, 6), kDefaultColour);
  EXPECT_EQ(t.terminal.background(3, 6), kDefaultColour);
  EXPECT_EQ(t.guard.screen, "") << "nothing left to undo";
}

TEST(TerminalDisplay, StartPageTextAtTheTerminalsCursorInItsColours) {
  struct Case {
    const char* name;
    bool setColours;
    int foreground;
    int background;
  };
  const Case cases[] = {
      {"never set: the terminal's defaults", false, kDefaultColour, kDefaultColour},
      {"yellow on blue", true, 14, 1},
  };
  for (const Case& c : cases) {
    DisplayOnTerminal t;
    TextConsole& console = t.console;
    showRunPage(console);
    // Set while page 1 is shown, yet the colours must hold for the text on page 0.
    if (c.setColours) console.setColours(14, 1);
    showStartPage(console);
    console.writeText("Error \xB2");
    console.endLine();
    console.endConsole();
    t.show();
    EXPECT_EQ(t.terminal.rowText(3), "bbs$ Error ▓") << "case " << c.name;
    // The word, a space and the shade are 7 characters, from column 6 after the prompt to column
    // 12.
    for (int column = 6; column <= 12; ++column) {
      EXPECT_EQ(t.terminal.foreground(3, column), c.foreground) << "case " << c.name;
      EXPECT_EQ(t.terminal.background(3, column), c.background) << "case " << c.name;
    }
    EXPECT_EQ(t.terminal.cursorRow(), 4) << "case " << c.name;
    EXPECT_EQ(t.terminal.cursorColumn(), 1) << "case " << c.name;
    t.terminal.feed("x");
    EXPECT_EQ(t.terminal.foreground(4, 1), kDefaultColour) << "case " << c.name;
    EXPECT_EQ(t.terminal.background(4, 1), kDefaultColour) << "case " << c.name;
  }
}

TEST(TerminalDisplay, LongStartPageTextIsWrappedByTheTerminal) {
  DisplayOnTerminal t;
  TextConsole& console = t.console;
  console.writeText(std::string(80, 'a'));
  console.endLine();
  t.show();
  // One reset before the text and none before the line end: the rendition asked for is already in
  // force by then, so startPageColours adds nothing.
  EXPECT_EQ(t.written, "\x1b[0m" + std::string(80, 'a') + "\r\n");
  // The prompt takes 5 of the 80 columns, so 75 letters fit beside it and the last 5 wrap; the
  // line end then goes to row 5.
  EXPECT_EQ(t.terminal.rowText(3), "bbs$ " + std::string(75, 'a'));
  EXPECT_EQ(t.terminal.rowText(4), "aaaaa");
  EXPECT_EQ(t.terminal.cursorRow(), 5);
}

TEST(TerminalDisplay, ResizeRedrawsTheShownRunPage) {
  DisplayOnTerminal t;
  TextConsole& console = t.console;
  showRunPage(console);
  drawAnalysisWindow(console);
  t.show();

  // While the run waits.
  t.window.resize(TerminalSize{24, 60});
  t.terminal.resize(24, 60);
  // On a blank screen only a whole redraw can pass; drawing changes alone would leave most of the
  // page missing.
  t.terminal.feed("\x1b[0m\x1b[2J");
  // Nothing on the page has changed, so it is the noted resize that makes refresh() draw, from the
  // page kept at the last drawing.
  console.refreshDisplay();
  t.show();
  EXPECT_EQ(t.terminal.differencesFrom(console.page(1)), "");
  // The frame's right side is in column 70, beyond the 60 columns, so it is cut off.
  EXPECT_EQ(t.terminal.rowText(6), "        │                  JX KVSX Analyzer  v1.0");

  // While it draws.
  t.window.resize(TerminalSize{25, 80});
  t.terminal.resize(25, 80);
  t.terminal.feed("\x1b[0m\x1b[2J");
  // One written character is a small change; with the resize pending, runPageChanged draws the
  // whole page instead of the difference.
  console.moveCursor(20, 1);
  console.writeText("x");
  t.show();
  EXPECT_EQ(t.terminal.differencesFrom(console.page(1)), "");
  EXPECT_EQ(t.terminal.rowText(6),
            "        │                  JX KVSX Analyzer  v1.0" + std::string(20, ' ') + "│");
}

TEST(TerminalDisplay, SignalRestoreGivesTheTerminalBack) {
  struct Case {
    const char* name;
    bool leaveRunPage;
  };
  const Case cases[] = {{"on the run page", false}, {"after the trap's message", true}};
  for (const Case& c : cases) {
    DisplayOnTerminal t;
    TextConsole& console = t.console;
    const std::string shellScreen = t.terminal.screenText();
    showRunPage(console);
    drawAnalysisWindow(console);
    // Once page 0 is shown the guard holds the shorter restore, without the wipe and the switch
    // back, which have already been written.
    if (c.leaveRunPage) showStartPage(console);
    t.show();
    // A signal may strike in the middle of a sequence.
    t.terminal.feed("\x1b[38;2;1");
    // The restore begins with CAN, which drops the unfinished colour sequence; without it the
    // bytes that follow could be read as part of that sequence.
    t.terminal.feed(t.guard.screen);
    EXPECT_FALSE(t.terminal.alternateScreen()) << "case " << c.name;
    EXPECT_TRUE(t.terminal.cursorVisible()) << "case " << c.name;
    EXPECT_EQ(t.terminal.screenText(), shellScreen) << "case " << c.name;
    EXPECT_EQ(t.terminal.cursorRow(), 3) << "case " << c.name;
    EXPECT_EQ(t.terminal.cursorColumn(), 6) << "case " << c.name;
    t.terminal.feed("x");
    EXPECT_EQ(t.terminal.foreground(3, 6), kDefaultColour) << "case " << c.name;
  }
}

// Plays the signal handler by hand: the guard's screen bytes for the stop, its resume bytes for
// the continue.
TEST(TerminalDisplay, AStopAndAContinueTakeTheTerminalAgain) {
  DisplayOnTerminal t;
  TextConsole& console = t.console;
  const std::string shellScreen = t.terminal.screenText();
  showRunPage(console);
  drawAnalysisWindow(console);
  t.show();
  // Stopped on the run page: the shell's screen; continued: the alternate screen again.
  t.terminal.feed(t.guard.screen);
  EXPECT_EQ(t.terminal.screenText(), shellScreen);
  // Resuming enters the alternate screen and hides the cursor but draws nothing; the page comes
  // back only with a redraw, once the window notes a change.
  t.terminal.feed(t.guard.resume);
  EXPECT_TRUE(t.terminal.alternateScreen());
  EXPECT_FALSE(t.terminal.cursorVisible());

  // Stopped and continued on the start page while the trap writes in yellow on blue: the text
  // after the continue keeps the colours.
  showStartPage(console);
  console.setColours(14, 1);
  console.writeText("A");
  t.show();
  t.terminal.feed(t.guard.screen);
  t.terminal.feed(t.guard.resume);
  EXPECT_FALSE(t.terminal.alternateScreen());
  EXPECT_FALSE(t.terminal.cursorVisible());
  // The display still takes its last rendition as set and sends no colours before B, so they can
  // come only from the resume bytes.
  console.writeText("B");
  t.show();
  EXPECT_EQ(t.terminal.cellText(3, 7), "B");
  EXPECT_EQ(t.terminal.foreground(3, 7), 14);
  EXPECT_EQ(t.terminal.background(3, 7), 1);
  EXPECT_EQ(t.guard.holds, 0) << "every hold of stops let through";
}

TEST(TerminalDisplay, WithoutARunPageOnlyTextAndLineEnds) {
  DisplayOnTerminal t(xtermChoice(false));
  TextConsole& console = t.console;
  EXPECT_FALSE(t.display.hasRunPage());
  try {
    showRunPage(console);
    ADD_FAILURE() << "showRunPage succeeded";
  } catch (const std::exception&) {
  }
  // These colours must leave no trace: without a run page startPageColours returns before it
  // writes anything or tells the guard.
  console.setColours(14, 1);
  console.writeText("Error \xB2");
  console.endLine();
  console.endConsole();
  t.show();
  // The shade 0xB2 comes out as the three UTF-8 bytes of U+2593, with no reset, colour or cursor
  // sequence around the text.
  EXPECT_EQ(t.written, "Error \xE2\x96\x93\r\n");
  EXPECT_EQ(t.guard.screen, "");
}

TEST(TerminalDisplay, DestroyedBeforeTheEndGivesTheTerminalBack) {
  FakeWindow window;
  StringSink sink;
  EmulatedTerminal terminal;
  terminal.feed(kShellScreen);
  const std::string shellScreen = terminal.screenText();
  {
    // No guard is given and end() is not called here; leaving the block runs the destructor, which
    // ends the display while the sink and the window still exist.
    TerminalDisplay display(sink, window, xtermChoice());
    display.showPage(1, testing::welcomeRunPage());
  }
  terminal.feed(sink.text);
  EXPECT_FALSE(terminal.alternateScreen());
  EXPECT_TRUE(terminal.cursorVisible());
  EXPECT_EQ(terminal.screenText(), shellScreen);
}

// The xterm-like choice on a terminal like the Linux console: no alternate screen.
DisplayChoice withoutAlternateScreen() {
  DisplayChoice choice = xtermChoice();
  // Both switches are emptied together, so entering and leaving the run page send neither and the
  // clear alone has to wipe it.
  choice.rendering.capabilities.enterAlternateScreen = {};
  choice.rendering.capabilities.leaveAlternateScreen = {};
  return choice;
}

TEST(TerminalDisplay, WithoutAnAlternateScreenTheStartPageStartsOnACleanScreen) {
  DisplayOnTerminal t(withoutAlternateScreen(), testing::EmulatorKind{true, false});
  TextConsole& console = t.console;
  showRunPage(console);
  drawAnalysisWindow(console);
  t.show();
  EXPECT_EQ(t.terminal.differencesFrom(console.page(1)), "") << "the run page on the one screen";
  EXPECT_FALSE(t.terminal.cursorVisible());

  // Leaving the run page resets the attributes before it clears, so the screen is wiped in the
  // default colours and the message starts at the top left.
  showStartPage(console);
  console.writeText("A file(s) specified in JXKVSX.CFG does not exist... aborting...");
  console.endLine();
  console.endConsole();
  t.show();
  EXPECT_FALSE(t.terminal.everAlternateScreen());
  // The text has a line end for each of the 25 rows, so the message's row and 24 empty ones make
  // up the screen.
  EXPECT_EQ(
      t.terminal.screenText(),
      "A file(s) specified in JXKVSX.CFG does not exist... aborting...\n" + std::string(24, '\n'));
  // In the colours in force, yellow on blue, on a screen cleared in the terminal's own.
  EXPECT_EQ(t.terminal.foreground(1, 1), 14);
  EXPECT_EQ(t.terminal.background(1, 1), 1);
  EXPECT_EQ(t.terminal.background(2, 1), kDefaultColour);
  EXPECT_EQ(t.terminal.cursorRow(), 2);
  EXPECT_EQ(t.terminal.cursorColumn(), 1);
  EXPECT_TRUE(t.terminal.cursorVisible());
}

// The entry has the switch to the alternate screen, the terminal ignores it (screen without
// altscreen, tmux with alternate-screen off, xterm with titeInhibit): the run is drawn on the one
// screen, and however it ends the operator gets a clean screen, whatever the run left there.
TEST(TerminalDisplay, ATerminalIgnoringTheAlternateScreenIsLeftClean) {
  const std::string message = "A file(s) specified in JXKVSX.CFG does not exist... aborting...";
  struct Case {
    const char* name;
    bool failure;  // the trap's message on the start page
    bool signal;   // ended by a signal on the run page
    std::string screen;
    int cursorRow;
  };
  const Case cases[] = {
      {"a success", false, false, std::string(25, '\n'), 1},
      {"a failure", true, false, message + "\n" + std::string(24, '\n'), 2},
      {"a signal on the run page", false, true, std::string(25, '\n'), 1},
  };
  for (const Case& c : cases) {
    DisplayOnTerminal t(xtermChoice(), testing::EmulatorKind{true, false});
    // From here feed() strips the switches; the shell's text went in before and has none.
    t.ignoresScreenSwitch = true;
    TextConsole& console = t.console;
    showRunPage(console);
    // A log of under 52 lines leaves the window's blue over the whole page.
    console.setColours(14, 1);
    // With the page blue to its edges, a row that the wipe misses shows up in the background
    // checks at row 3 and at the bottom right.
    console.clearScreen();
    drawAnalysisWindow(console);
    t.show();
    EXPECT_EQ(t.terminal.differencesFrom(console.page(1)), "") << "case " << c.name;
    if (c.signal) {
      // Goes through feed() and not straight to the terminal, since the restore holds the switch
      // that this terminal ignores.
      t.feed(t.guard.screen);
    } else {
      showStartPage(console);
      if (c.failure) {
        console.writeText(message);
        console.endLine();
      }
      console.endConsole();
      t.show();
    }
    // The shell's earlier text is gone as well, because the run was drawn over it on the one
    // screen.
    EXPECT_EQ(t.terminal.screenText(), c.screen) << "case " << c.name;
    EXPECT_EQ(t.terminal.background(3, 1), kDefaultColour) << "case " << c.name;
    EXPECT_EQ(t.terminal.background(25, 80), kDefaultColour) << "case " << c.name;
    EXPECT_EQ(t.terminal.cursorRow(), c.cursorRow) << "case " << c.name;
    EXPECT_EQ(t.terminal.cursorColumn(), 1) << "case " << c.name;
    EXPECT_TRUE(t.terminal.cursorVisible()) << "case " << c.name;
  }
}

TEST(TerminalDisplay, WithoutAnAlternateScreenAStopWipesTheRunPageAndAContinueRedrawsIt) {
  DisplayOnTerminal t(withoutAlternateScreen(), testing::EmulatorKind{true, false});
  TextConsole& console = t.console;
  showRunPage(console);
  drawAnalysisWindow(console);
  t.show();
  // A signal may strike in the middle of a sequence.
  t.terminal.feed("\x1b[38;2;1");
  t.terminal.feed(t.guard.screen);
  EXPECT_EQ(t.terminal.screenText(), std::string(25, '\n'));
  EXPECT_TRUE(t.terminal.cursorVisible());
  // The shell writes on the screen while the run is stopped, so the redraw has something to
  // remove.
  t.terminal.feed("$ fg\r\n");
  // Continued: the handler takes the terminal again and notes the window as changed.
  t.terminal.feed(t.guard.resume);
  // The size is the default one as before; only the noted change matters, as it makes the refresh
  // redraw the page.
  t.window.resize(TerminalSize{});
  console.refreshDisplay();
  t.show();
  EXPECT_EQ(t.terminal.differencesFrom(console.page(1)), "");
  EXPECT_FALSE(t.terminal.cursorVisible());
}

// A terminal like screen's entry outside a UTF-8 locale: 8 colours, the line-drawing set as G1
// shifted in and out.
DisplayChoice eightColoursAndLineDrawing() {
  DisplayChoice choice = xtermChoice();
  TerminalCapabilities& terminal = choice.rendering.capabilities;
  terminal.joinedColours = false;
  terminal.colours = 8;
  // rendition looks these up by ANSI number, so they are added in order from 0.
  for (int colour = 0; colour < 8; ++colour) {
    terminal.foreground.push_back(unpadded("\x1b[3" + std::to_string(colour) + "m"));
    terminal.background.push_back(unpadded("\x1b[4" + std::to_string(colour) + "m"));
  }
  // SI follows the reset here, so resetting the attributes also leaves the line-drawing set.
  terminal.resetAttributes = unpadded("\x1b[m\x0f");
  terminal.lineDrawingPairs = "``aaffggjjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
  // SO shifts to the set held as G1, and SI goes back to G0. That works only after
  // enableLineDrawing has put the line-drawing set in G1, which the display sends on entering the
  // run page.
  terminal.enterLineDrawing = unpadded("\x0e");
  terminal.leaveLineDrawing = unpadded("\x0f");
  terminal.enableLineDrawing = unpadded("\x1b(B\x1b)0");
  choice.rendering.colourMode = ColourMode::eight;
  choice.rendering.characters = CharacterSet::lineDrawing;
  return choice;
}

TEST(TerminalDisplay, EightColoursAndTheLineDrawingSetOutsideUtf8) {
  DisplayOnTerminal t(eightColoursAndLineDrawing(), testing::EmulatorKind{false, true});
  TextConsole& console = t.console;
  showRunPage(console);
  drawAnalysisWindow(console);
  prepareGauge(console, t.gauge, 50);
  for (std::int16_t line = 1; line <= 50; ++line) advanceGauge(console, t.gauge, line);
  t.show();
  struct Expected {
    int row;
    int column;
    char32_t shown;
    int foreground;
    int background;
    bool bold;
  };
  // Colours are PC numbers, and a bright one is expected as its base colour with bold: white 15
  // becomes 7 and bold, yellow 14 becomes 6 and bold. Both shades of the gauge come out as the one
  // checkerboard that the set has.
  const Expected cells[] = {
      {4, 9, U'\u250C', 7, 1, false},    // the frame, light grey on blue
      {4, 10, U'\u2500', 7, 1, false},   //
      {14, 70, U'\u2518', 7, 1, false},  //
      {5, 70, U'\u2502', 7, 1, false},   //
      {6, 28, U'J', 7, 1, true},         // the title, white: bold light grey
      {8, 36, U'P', 6, 1, true},         // "Progress", yellow: bold brown
      {10, 15, U'\u2592', 5, 0, true},   // a gauge step, light magenta
      {10, 64, U'\u2592', 5, 0, true},   // the 50th step
      {12, 15, U'0', 7, 1, false},       // a lit label
  };
  for (const Expected& cell : cells) {
    const std::string where =
        "row " + std::to_string(cell.row) + " column " + std::to_string(cell.column);
    EXPECT_EQ(t.terminal.cellCode(cell.row, cell.column), cell.shown) << where;
    EXPECT_EQ(t.terminal.foreground(cell.row, cell.column), cell.foreground) << where;
    EXPECT_EQ(t.terminal.background(cell.row, cell.column), cell.background) << where;
    EXPECT_EQ(t.terminal.bold(cell.row, cell.column), cell.bold) << where;
  }
  // What a signal writes leaves the set too.
  EXPECT_EQ(t.guard.screen.rfind("\x18\x0f", 0), 0u);
  showStartPage(console);
  // In the line-drawing set q and x are a horizontal and a vertical line, so they would show as
  // lines if the set were still in force.
  console.writeText("q x");
  console.endConsole();
  t.show();
  EXPECT_EQ(t.terminal.rowText(3), "bbs$ q x") << "the line-drawing set left";
  // Outside UTF-8 no byte of 0x80 or above may be sent. The cast matters where char is signed:
  // such a byte would be negative and never counted.
  EXPECT_EQ(std::count_if(t.written.begin(), t.written.end(),
                          [](char byte) { return static_cast<unsigned char>(byte) >= 0x80; }),
            0);
}

TEST(TerminalDisplay, WithoutColoursTheLayoutStaysAndNoColourIsSent) {
  DisplayChoice choice = xtermChoice();
  // The capabilities could still set colours; only the mode says not to.
  choice.rendering.colourMode = ColourMode::none;
  DisplayOnTerminal t(choice);
  TextConsole& console = t.console;
  showRunPage(console);
  drawAnalysisWindow(console);
  t.show();
  const Page& page = console.page(1);
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kColumns; ++c) {
      // ASSERT stops at the first wrong cell, so a page shifted by one column does not give
      // thousands of messages.
      ASSERT_EQ(t.terminal.cellText(r, c), kCodePage437Utf8[page.cellAt(r, c).character])
          << "row " << r << " column " << c;
      ASSERT_EQ(t.terminal.foreground(r, c), kDefaultColour) << "row " << r << " column " << c;
      ASSERT_EQ(t.terminal.background(r, c), kDefaultColour) << "row " << r << " column " << c;
    }
  }
}

// vt100 outside UTF-8: no colours, every shade its checkerboard. The gauge's steps and its lit
// labels still stand out, by the cells' attributes.
TEST(TerminalDisplay, WithoutColoursTheGaugeAndItsLitLabelsStandOut) {
  for (const CharacterSet characters : {CharacterSet::lineDrawing, CharacterSet::ascii}) {
    DisplayChoice choice = eightColoursAndLineDrawing();
    // The entry keeps its 8 colour sequences, so it is the mode alone that must hold them back.
    choice.rendering.colourMode = ColourMode::none;
    choice.rendering.characters = characters;
    DisplayOnTerminal t(choice, testing::EmulatorKind{false, true});
    TextConsole& console = t.console;
    showRunPage(console);
    drawAnalysisWindow(console);
    prepareGauge(console, t.gauge, 50);
    // Step n is in column n + 14, so 30 lines of 50 draw columns 15 to 44.
    for (std::int16_t line = 1; line <= 30; ++line) advanceGauge(console, t.gauge, line);
    t.show();
    const std::string name = characters == CharacterSet::ascii ? "ASCII" : "line drawing";
    // Steps 1 to 30 drawn, on columns 15 to 44; the track goes on to column 63.
    EXPECT_EQ(t.terminal.cellText(10, 15), t.terminal.cellText(10, 60)) << name;
    for (int column = 15; column <= 63; ++column) {
      // Checked both ways: a drawn step must be reversed and a cell of the remaining track must
      // not be.
      EXPECT_EQ(t.terminal.reverse(10, column), column <= 44) << name << ", column " << column;
    }
    // "0" and "50" lit, "100" not yet.
    EXPECT_TRUE(t.terminal.bold(12, 15)) << name;
    EXPECT_TRUE(t.terminal.bold(12, 38)) << name;
    EXPECT_FALSE(t.terminal.bold(12, 62)) << name;
    EXPECT_FALSE(t.terminal.reverse(12, 62)) << name;
    EXPECT_EQ(t.terminal.foreground(12, 15), kDefaultColour) << name;
    // Step 31 falls in column 31 + 14 = 45. Fed by itself, its change must carry the reverse
    // attribute without help from a whole redraw.
    advanceGauge(console, t.gauge, 31);
    t.show();
    EXPECT_TRUE(t.terminal.reverse(10, 45)) << name << ": a step drawn as a change";
  }
}

}  // namespace
}  // namespace jxkvsx
