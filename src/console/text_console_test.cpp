/*
 * Checks the page model of TextConsole and the calls it makes on its display. Most tests drive a
 * console from a ConsoleRig and then read the page back; those about exact display calls use a
 * RecordingDisplay, which turns each call into a line of text. Lettered pages make scrolling
 * visible, since the first column then spells which row went where. The last test covers the rig's
 * own keyboard and clock.
 */
#include "console/text_console.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/clock_reading.h"
#include "base/run_error.h"
#include "testing/console_rig.h"
#include "testing/screen_text.h"

namespace jxkvsx {
namespace {

using testing::ConsoleRig;

// Records every call with its arguments, as one line each.
class RecordingDisplay : public Display {
 public:
  // Has to be true, or selectPages would refuse page 1 with an error.
  bool hasRunPage() const override { return true; }
  void showPage(int page, const Page& contents) override {
    // The first three characters of row 1 identify the contents handed over, so a page passed with
    // the wrong number would show in the event.
    events.push_back("show " + std::to_string(page) + " " + contents.rowText(1).substr(0, 3));
  }
  void runPageChanged(const Page&) override { events.push_back("run page changed"); }
  void startPageText(std::string_view text, Colours colours, bool coloursSet) override {
    events.push_back("text '" + std::string(text) + "' " + describe(colours, coloursSet));
  }
  void startPageLineEnd(Colours colours, bool coloursSet) override {
    events.push_back("line end " + describe(colours, coloursSet));
  }
  void end() override { events.push_back("end"); }

  std::vector<std::string> events;

 private:
  static std::string describe(Colours colours, bool coloursSet) {
    // The words set and unset record whether setColours was ever called, which the numbers cannot
    // show: 7 on 0 may be either the default or a choice.
    return std::to_string(colours.foreground) + " on " + std::to_string(colours.background) +
           (coloursSet ? " set" : " unset");
  }
};

// A page whose row r starts with the letter 'A' + r - 1, so moved rows can be told apart.
Page letteredPage() {
  // Only the character in column 1 changes, from A in row 1 to Y in row 25; the other cells and
  // the cursor keep their defaults.
  Page page;
  for (int r = 1; r <= kRows; ++r)
    page.cellAt(r, 1).character = static_cast<std::uint8_t>('A' + r - 1);
  return page;
}

std::string firstColumn(const Page& page) {
  // Yields 25 letters, one for each row from the top, with a space where a scroll left a blank
  // row.
  std::string letters;
  for (int r = 1; r <= kRows; ++r)
    letters.push_back(static_cast<char>(page.cellAt(r, 1).character));
  return letters;
}

TEST(Page, RowTextHasEightyBytesAndToStringTrimsEachRow) {
  Page page;
  page.cellAt(2, 3).character = 'x';
  page.cellAt(2, 80).character = 'y';
  page.cellAt(25, 1).character = 'z';
  EXPECT_EQ(page.rowText(2), "  x" + std::string(76, ' ') + "y");
  EXPECT_EQ(page.rowText(1), std::string(80, ' '));
  // Row 1 is blank and gives only its line feed, rows 3 to 24 give the 22 line feeds in the
  // middle, and row 25 ends with one too. Spaces before a character are kept; those after the last
  // one are dropped.
  EXPECT_EQ(page.toString(),
            "\n  x" + std::string(76, ' ') + "y\n" + std::string(22, '\n') + "z\n");
}

TEST(TextConsole, ClearScreenFillsEveryCellInTheCurrentColours) {
  struct Case {
    const char* name;
    int foreground;
    int background;
  };
  const Case cases[] = {
      {"light blue on black", 9, 0}, {"yellow on blue", 14, 1}, {"grey on black", 7, 0}};
  for (const Case& c : cases) {
    ConsoleRig rig;
    rig.console.selectPages(1, 1);
    rig.console.moveCursor(7, 7);
    // Leaves characters in the old colours, so the clearing has to replace both parts of these
    // cells. The cursor is also away from the corner by then.
    rig.console.writeText("old text");
    rig.console.setColours(c.foreground, c.background);
    rig.console.clearScreen();
    const Page& page = rig.console.page(1);
    for (int r = 1; r <= kRows; ++r) {
      for (int col = 1; col <= kColumns; ++col) {
        // Fatal, so that a wrong fill reports its first cell and not up to 2000 of them.
        ASSERT_EQ(page.cellAt(r, col), (Cell{' ', {c.foreground, c.background}}))
            << "case " << c.name << " at " << r << "," << col;
      }
    }
    EXPECT_EQ(page.row, 1) << "case " << c.name;
    EXPECT_EQ(page.column, 1) << "case " << c.name;
  }
}

TEST(TextConsole, WriteTextWrapsByTheColumnsLeft) {
  struct Case {
    const char* name;
    int row;
    int column;
    int length;
    int firstRow, firstColumn;  // where the first character lands
    int lastRow, lastColumn;    // where the last one lands
  };
  // The columns left are 80 - column + 1. From column 71 that is 10, so ten characters fit; from
  // column 75 it is 6, so they start on row 4. From column 2 there are 79, so 100 characters first
  // end the line, fill row 4 and put 20 on row 5. From column 1 no line end comes first, and the
  // text simply runs on after 80.
  const Case cases[] = {
      {"fits", 3, 10, 10, 3, 10, 3, 19},
      {"ends exactly in column 80", 3, 71, 10, 3, 71, 3, 80},
      {"column 75, ten characters start the next row", 3, 75, 10, 4, 1, 4, 10},
      {"one character in column 80", 3, 80, 1, 3, 80, 3, 80},
      {"from column 1 a long text runs on", 3, 1, 100, 3, 1, 4, 20},
      {"from column 2 a long text first ends the line", 3, 2, 100, 4, 1, 5, 20},
      {"a wrap on row 24 scrolls", 24, 75, 10, 24, 1, 24, 10},
      {"a wrap on row 25 scrolls and lands on row 24", 25, 75, 10, 24, 1, 24, 10},
  };
  for (const Case& c : cases) {
    ConsoleRig rig;
    rig.console.selectPages(1, 1);
    rig.console.moveCursor(c.row, c.column);
    std::string text;
    // Neighbouring letters differ, so a text shifted by one place fails the checks on its first
    // and last character.
    for (int i = 0; i < c.length; ++i) text.push_back(static_cast<char>('a' + i % 26));
    rig.console.writeText(text);
    const Page& page = rig.console.page(1);
    EXPECT_EQ(page.cellAt(c.firstRow, c.firstColumn).character, 'a') << "case " << c.name;
    EXPECT_EQ(page.cellAt(c.lastRow, c.lastColumn).character, text.back()) << "case " << c.name;
    EXPECT_EQ(page.row, c.lastRow) << "case " << c.name;
    // After a text that ends in column 80 this expects 81: the wrap waits until another character
    // arrives.
    EXPECT_EQ(page.column, c.lastColumn + 1) << "case " << c.name;
  }
}

TEST(TextConsole, TextEndingInColumn80ThenEndLineMovesDownOneRow) {
  ConsoleRig rig;
  rig.console.selectPages(1, 1);
  // Ten characters from column 71 end exactly in column 80 and leave the cursor at 81. The line
  // end then moves to row 6; had the text already wrapped, it would move on to row 7 and leave row
  // 6 blank.
  rig.console.moveCursor(5, 71);
  rig.console.writeText("0123456789");
  rig.console.endLine();
  rig.console.writeText("next");
  const Page& page = rig.console.page(1);
  EXPECT_EQ(page.rowText(5).substr(70), "0123456789");
  EXPECT_EQ(page.rowText(6).substr(0, 5), "next ");
  EXPECT_EQ(page.rowText(7), std::string(80, ' '));
}

TEST(TextConsole, CharactersTakeTheColoursInForce) {
  ConsoleRig rig;
  rig.console.selectPages(1, 1);
  rig.console.setColours(13, 0);
  rig.console.writeText("a");
  // Changes what is written from now on; the cell that already holds the a must keep 13 on 0.
  rig.console.setColours(15, 4);
  rig.console.writeText("b");
  const Page& page = rig.console.page(1);
  EXPECT_EQ(page.cellAt(1, 1), (Cell{'a', {13, 0}}));
  EXPECT_EQ(page.cellAt(1, 2), (Cell{'b', {15, 4}}));
  // The cell after the text is still a default one, so neither setColours nor writeText touched
  // it.
  EXPECT_EQ(page.cellAt(1, 3), Cell{});
}

TEST(TextConsole, EndLineScrollsTheTextAreaFromRows24And25) {
  struct Case {
    const char* name;
    int row;
    std::string letters;  // column 1 of rows 1 to 25 afterwards
    int rowAfter;
  };
  // A scroll drops the A of row 1 and brings B to X up into rows 1 to 23. Row 24 becomes blank,
  // and the Y of row 25 stays where it is.
  const Case cases[] = {
      {"row 23 moves down", 23, "ABCDEFGHIJKLMNOPQRSTUVWXY", 24},
      {"row 24 scrolls", 24, "BCDEFGHIJKLMNOPQRSTUVWX Y", 24},
      {"row 25 scrolls and stays on row 24", 25, "BCDEFGHIJKLMNOPQRSTUVWX Y", 24},
  };
  for (const Case& c : cases) {
    ConsoleRig rig({.startPage = letteredPage()});
    // Column 9 makes the return to column 1 visible.
    rig.console.moveCursor(c.row, 9);
    rig.console.setColours(14, 1);
    rig.console.endLine();
    const Page& page = rig.console.page(0);
    EXPECT_EQ(firstColumn(page), c.letters) << "case " << c.name;
    EXPECT_EQ(page.row, c.rowAfter) << "case " << c.name;
    EXPECT_EQ(page.column, 1) << "case " << c.name;
    // Only a scroll paints a new row 24, in the colours in force at that moment. Moving down from
    // row 23 leaves the row in its default colours.
    const Colours blankRow = c.row >= 24 ? Colours{14, 1} : Colours{7, 0};
    EXPECT_EQ(page.cellAt(24, 80).colours, blankRow) << "case " << c.name;
    EXPECT_EQ(page.cellAt(25, 80).colours, (Colours{7, 0})) << "case " << c.name;
  }
}

TEST(TextConsole, StartPageCursorOnRow25ScrollsOnce) {
  struct Case {
    const char* name;
    int row;
    int column;
    std::string letters;
    int rowAfter;
    int columnAfter;
  };
  // The cursor is first brought onto the page and then tested for row 25. So 30,99 becomes 25,80,
  // scrolls once and ends at 24,80, while 0,0 becomes 1,1 without a scroll. The column is kept
  // through the scroll.
  const Case cases[] = {
      {"row 25", 25, 33, "BCDEFGHIJKLMNOPQRSTUVWX Y", 24, 33},
      {"row 24", 24, 33, "ABCDEFGHIJKLMNOPQRSTUVWXY", 24, 33},
      {"row 1", 1, 33, "ABCDEFGHIJKLMNOPQRSTUVWXY", 1, 33},
      {"past the corner", 30, 99, "BCDEFGHIJKLMNOPQRSTUVWX Y", 24, 80},
      {"before the corner", 0, 0, "ABCDEFGHIJKLMNOPQRSTUVWXY", 1, 1},
  };
  for (const Case& c : cases) {
    Page start = letteredPage();
    start.row = c.row;
    start.column = c.column;
    ConsoleRig rig({.startPage = start});
    EXPECT_EQ(firstColumn(rig.console.page(0)), c.letters) << "case " << c.name;
    EXPECT_EQ(rig.console.page(0).row, c.rowAfter) << "case " << c.name;
    EXPECT_EQ(rig.console.page(0).column, c.columnAfter) << "case " << c.name;
    EXPECT_EQ(rig.console.writtenPage(), 0) << "case " << c.name;
    EXPECT_EQ(rig.console.shownPage(), 0) << "case " << c.name;
  }
}

TEST(TextConsole, ArgumentsOutOfRangeRaiseError5) {
  struct Case {
    const char* name;
    bool hasRunPage;
    std::function<void(TextConsole&)> call;
  };
  // Each range is tried just outside its limits, except that the pages take one case above and one
  // below. Without a run page, naming page 1 as either the written or the shown one is enough to
  // fail.
  const Case cases[] = {
      {"row 0", true, [](TextConsole& t) { t.moveCursor(0, 1); }},
      {"row 26", true, [](TextConsole& t) { t.moveCursor(26, 1); }},
      {"column 0", true, [](TextConsole& t) { t.moveCursor(1, 0); }},
      {"column 81", true, [](TextConsole& t) { t.moveCursor(1, 81); }},
      {"foreground 16", true, [](TextConsole& t) { t.setColours(16, 0); }},
      {"foreground -1", true, [](TextConsole& t) { t.setColours(-1, 0); }},
      {"background 8", true, [](TextConsole& t) { t.setColours(7, 8); }},
      {"background -1", true, [](TextConsole& t) { t.setColours(7, -1); }},
      {"written page 2", true, [](TextConsole& t) { t.selectPages(2, 0); }},
      {"shown page -1", true, [](TextConsole& t) { t.selectPages(0, -1); }},
      {"run page missing", false, [](TextConsole& t) { t.selectPages(1, 1); }},
      {"run page missing, shown only", false, [](TextConsole& t) { t.selectPages(0, 1); }},
      {"run page missing, written only", false, [](TextConsole& t) { t.selectPages(1, 0); }},
  };
  for (const Case& c : cases) {
    ConsoleRig rig({.hasRunPage = c.hasRunPage});
    try {
      c.call(rig.console);
      // Records the failure without leaving the test, so the state checks below still run for this
      // case.
      ADD_FAILURE() << "case " << c.name << ": no error";
    } catch (const RunError& error) {
      EXPECT_EQ(error.number(), err::illegalFunctionCall) << "case " << c.name;
    }
    // The arguments are checked before anything is assigned, so after the error the page, the
    // colours and both page numbers are still the initial ones, and the display has heard nothing.
    EXPECT_EQ(rig.console.page(0), Page{}) << "case " << c.name;
    EXPECT_EQ(rig.console.colours(), Colours{}) << "case " << c.name;
    EXPECT_EQ(rig.console.writtenPage(), 0) << "case " << c.name;
    EXPECT_EQ(rig.console.shownPage(), 0) << "case " << c.name;
    EXPECT_TRUE(rig.display.events.empty()) << "case " << c.name;
  }
}

TEST(TextConsole, LimitsOfTheRangesAreAccepted) {
  // Selecting page 0 for both purposes is valid even on a display without a run page, which the
  // call below relies on.
  ConsoleRig rig({.hasRunPage = false});
  rig.console.moveCursor(25, 80);
  rig.console.setColours(15, 7);
  rig.console.setColours(0, 0);
  rig.console.selectPages(0, 0);
  rig.console.moveCursor(1, 1);
  // An exception from one of the calls above would fail the test before this point; the last move
  // must also have taken effect.
  EXPECT_EQ(rig.console.page(0).row, 1);
}

TEST(TextConsole, TellsTheDisplayWhatChanged) {
  RecordingDisplay display;
  TextConsole console(display);
  console.writeText("abc");  // start page: passed through
  console.endLine();
  // Tells the display nothing by itself, but later text and line ends on page 0 carry the new
  // colours and the word set.
  console.setColours(14, 1);
  console.writeText("de");
  console.selectPages(1, 0);  // writing the run page unseen: nothing to tell
  console.writeText("xyz");
  console.endLine();
  console.selectPages(1, 1);  // the run page appears with what it holds
  console.selectPages(1, 1);  // no change, nothing told
  console.moveCursor(3, 3);   // the cursor is hidden: nothing to tell
  console.writeText("q");
  console.endLine();  // no scroll: nothing to tell
  console.moveCursor(25, 1);
  console.endLine();  // a scroll
  console.clearScreen();
  console.selectPages(0, 0);
  console.endLine();
  console.endConsole();
  // The three run page changes come from writing the q, from the scroll on row 25 and from
  // clearing the screen. Returning to page 0 shows its row 1, still abc. The final endConsole adds
  // only the end, because page 0 is already written and shown.
  const std::vector<std::string> expected = {
      "text 'abc' 7 on 0 unset", "line end 7 on 0 unset",
      "text 'de' 14 on 1 set",   "show 1 xyz",
      "run page changed",        "run page changed",
      "run page changed",        "show 0 abc",
      "line end 14 on 1 set",    "end",
  };
  EXPECT_EQ(display.events, expected);
}

TEST(TextConsole, StartPageGetsTheTextWholeEvenWhenItWraps) {
  RecordingDisplay display;
  TextConsole console(display);
  // Six columns are left here, so the 90 characters start on row 3, fill it and put ten on row 4.
  console.moveCursor(2, 75);
  const std::string text(90, 'w');
  console.writeText(text);
  // One call with the whole text and no line end: the wrap happens in the page model, and the
  // terminal does its own.
  const std::vector<std::string> expected = {"text '" + text + "' 7 on 0 unset"};
  EXPECT_EQ(display.events, expected);
  EXPECT_EQ(console.page(0).rowText(3), std::string(80, 'w'));
  // The space in column 11 shows that the text stops after ten characters.
  EXPECT_EQ(console.page(0).rowText(4).substr(0, 11), std::string(10, 'w') + " ");
}

TEST(TextConsole, EndConsoleWritesAndShowsTheStartPage) {
  ConsoleRig rig;
  // With page 1 shown, ending the console has to switch pages first, which is why the show of page
  // 0 comes before the end.
  rig.console.selectPages(1, 1);
  rig.console.endConsole();
  EXPECT_EQ(rig.console.writtenPage(), 0);
  EXPECT_EQ(rig.console.shownPage(), 0);
  EXPECT_EQ(rig.display.events, (std::vector<std::string>{"show 1", "show 0", "end"}));
}

// The keys and the seconds since midnight that the screens read beside the console.
TEST(ConsoleRig, KeysAndClockComeFromItsSeams) {
  // The second key is a zero byte and a semicolon. Its length is given because a string built from
  // the bare literal would stop at the zero and be empty.
  ConsoleRig rig(
      {.clockStart = ClockReading{2001, 1, 5, 1, 2, 3, 45}, .keys = {"k", std::string("\0;", 2)}});
  EXPECT_EQ(rig.keyboard.pollKey(), "k");
  EXPECT_EQ(rig.keyboard.pollKey(), std::string("\0;", 2));
  // Once both keys are taken, polling returns an empty string and does not wait.
  EXPECT_EQ(rig.keyboard.pollKey(), "");
  // The time 1:02:03.45 is 3600 + 120 + 3.45 seconds. Reading the clock moves it on by a
  // hundredth, so the second reading is 3723.46.
  EXPECT_FLOAT_EQ(clockSeconds(rig.clock), 3723.45f);
  EXPECT_FLOAT_EQ(clockSeconds(rig.clock), 3723.46f);
}

}  // namespace
}  // namespace jxkvsx
