/*
 * Drives the welcome screen, the analysis window, the message screen and the closing prompt
 * against a fake console, keyboard and clock, then checks what they drew and how long they waited.
 * A ConsoleRig holds the fakes, so time moves only when the code reads the clock or sleeps, or
 * when a hook shifts it, and keys arrive from a scripted queue. Drawing tests compare text,
 * foreground and background of page 1 as separate maps. Waiting tests count polls, waits and clock
 * readings, so their tables follow the exact order of steps in the loops. Page 0 output is read
 * back from the display's startText.
 */
#include "console/screens.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "base/run_error.h"
#include "testing/console_rig.h"
#include "testing/screen_text.h"

namespace jxkvsx {
namespace {

using testing::backgroundMap;
using testing::ConsoleRig;
using testing::foregroundMap;
using testing::golden;
using testing::screenText;

// The date is the same for each time built here, so cases differ only in the time of day.
ClockReading at(int hour, int minute, int second, int hundredths) {
  return ClockReading{2001, 1, 5, hour, minute, second, hundredths};
}

// Turns a reading into one number that can be subtracted: 0:01:40.49 gives 10049. The date is
// dropped, so a caller whose span crosses midnight must add the day back itself.
long hundredthsSinceMidnight(const ClockReading& r) {
  return ((r.hour * 60L + r.minute) * 60 + r.second) * 100 + r.hundredths;
}

// The notice starts at column 18 under a rule of 45 line characters, so at 45 characters both end
// at column 62.
TEST(WelcomeNotice, IsPlainAsciiOf45Characters) {
  EXPECT_EQ(kWelcomeNotice.size(), 45u);
  // A byte of 0x80 or more fails on either kind of char: it is negative where char is signed, and
  // not below 0x7F where it is unsigned.
  for (char c : kWelcomeNotice) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "byte " << int(c);
}

TEST(Screens, WelcomeScreen) {
  ConsoleRig rig({.onRunPage = true});
  // Text on row 3, which the welcome screen does not draw on, shows whether the page was cleared
  // first: without the clear it would remain in the golden text.
  rig.console.moveCursor(3, 3);
  rig.console.writeText("left over from before the run");
  showWelcomeScreen(rig.console, rig.clock);
  const Page& page = rig.console.page(1);
  EXPECT_EQ(screenText(page), golden(R"(




                     Welcome to Kelvarionstatix? Analyzer
                                     v1.0













                 ─────────────────────────────────────────────
                 Made for BBS operators by the jxkvsx authors.




)"));
  // Colours appear as hex digits, so E is 14, and blank cells as dots, which is why the gaps
  // between words break the runs of 9.
  EXPECT_EQ(foregroundMap(page), golden(R"(




.....................9999999.99.9999999999999999.99999999
.....................................EEEE













.................777777777777777777777777777777777777777777777
.................9999.999.999.999999999.99.999.999999.99999999




)"));
  EXPECT_EQ(backgroundMap(page), std::string(kRows, '\n'));
  // The notice is the last row drawn, and its colours stay in force. The next clearScreen
  // therefore fills the page with them.
  EXPECT_EQ(rig.console.colours(), (Colours{9, 0}));
}

TEST(Screens, AnalysisWindow) {
  ConsoleRig rig({.onRunPage = true});
  // The welcome screen runs first so that the window is cleared in the 9 on 0 it leaves behind,
  // not in the console's opening colours.
  showWelcomeScreen(rig.console, rig.clock);
  drawAnalysisWindow(rig.console);
  const Page& page = rig.console.page(1);
  EXPECT_EQ(screenText(page), golden(R"(



        ┌────────────────────────────────────────────────────────────┐
        │                                                            │
        │                  JX KVSX Analyzer  v1.0                    │
        │                                                            │
        │                       Gathering data                       │
        │                                                            │
        │     ░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░      │
        │                                                            │
        │     0                      50                      100     │
        │                                                            │
        └────────────────────────────────────────────────────────────┘











)"));
  EXPECT_EQ(foregroundMap(page), golden(R"(



........77777777777777777777777777777777777777777777777777777777777777
........7............................................................7
........7..................FF.FFFF.FFFFFFFF..FFFF....................7
........7............................................................7
........7.......................EEEEEEEEE.EEEE.......................7
........7............................................................7
........7.....9999999999999999999999999999999999999999999999999......7
........7............................................................7
........7.....0......................00......................000.....7
........7............................................................7
........77777777777777777777777777777777777777777777777777777777777777











)"));
  // Rows 5 to 13 set no colours of their own: they take background 1 from the top border drawn
  // just before them. The gap in row 10 is the gauge track, 49 cells from column 15 on background
  // 0.
  EXPECT_EQ(backgroundMap(page), golden(R"(



........11111111111111111111111111111111111111111111111111111111111111
........11111111111111111111111111111111111111111111111111111111111111
........11111111111111111111111111111111111111111111111111111111111111
........11111111111111111111111111111111111111111111111111111111111111
........11111111111111111111111111111111111111111111111111111111111111
........11111111111111111111111111111111111111111111111111111111111111
........111111.................................................1111111
........11111111111111111111111111111111111111111111111111111111111111
........11111111111111111111111111111111111111111111111111111111111111
........11111111111111111111111111111111111111111111111111111111111111
........11111111111111111111111111111111111111111111111111111111111111











)"));
  // The caption is written last and leaves its colours in force for the gauge.
  EXPECT_EQ(rig.console.colours(), (Colours{14, 1}));
  // A cell outside the frame keeps the colours the page was cleared in, here those of the welcome
  // notice.
  EXPECT_EQ(page.cellAt(1, 1).colours, (Colours{9, 0}));
}

TEST(Screens, WelcomePauseOutlastsAClockSetBack) {
  struct Case {
    const char* name;
    int hundredths;
  };
  // Going back an hour or a second lowers the rounded reading, so pause() moves its start back by
  // the same amount. An hour is far below half a day and is not taken for midnight. Five
  // hundredths, from about 10800.68 to 10800.63, still round to 10801, so that case only lengthens
  // the pause slightly.
  const Case cases[] = {{"an hour back", 360000}, {"a second back", 100}, {"a tick back", 5}};
  for (const Case& c : cases) {
    ConsoleRig rig({.onRunPage = true, .clockStart = at(3, 0, 0, 20)});
    // Set back half a second into the pause, which starts at 03:00:00.20.
    rig.clock.beforeRead = [&clock = rig.clock, &c](int reads) {
      // One turn of the pause takes two hundredths, one slept and one for the reading, so 25
      // readings come to about half a second.
      if (reads == 25) clock.advance(-c.hundredths);
    };
    showWelcomeScreen(rig.console, rig.clock);
    // Each reading moves the clock a hundredth on, besides the time slept.
    const long paused = rig.clock.sleptMilliseconds / 10 + rig.clock.reads;
    // The pause starts at 10800.20, which rounds to 10800, and ends once a reading passes
    // 10802.50, so about 230 hundredths are expected. Without the correction, the hour set back
    // would add an hour to the wait.
    EXPECT_GE(paused, 200) << "case " << c.name;
    EXPECT_LE(paused, 310) << "case " << c.name;
  }
}

TEST(Screens, WelcomePauseLastsTwoToThreeSeconds) {
  struct Case {
    const char* name;
    ClockReading start;
    long minHundredths;
    long maxHundredths;
  };
  // The pause ends when the rounded reading is 3 above the rounded start. From 100.49 the start is
  // 100, and 102.50 still ties to 102, so it ends just after 102.50, about 2.01 seconds on. From
  // 99.50 the start is also 100, which gives about 3.01. From 86398.00 the target is 86401,
  // reached just after 0.50 on the next day, about 2.51 seconds on.
  const Case cases[] = {
      {"100.49 starts at 100, about 2 s", at(0, 1, 40, 49), 200, 210},
      {"99.50 starts at 100, about 3 s", at(0, 1, 39, 50), 300, 310},
      {"100.50 rounds to the even 100, about 2 s", at(0, 1, 40, 50), 200, 210},
      {"101.50 rounds to the even 102, about 3 s", at(0, 1, 41, 50), 300, 310},
      {"86398.00 runs past midnight", at(23, 59, 58, 0), 250, 260},
      {"86399.60 rounds to 86400 before midnight", at(23, 59, 59, 60), 290, 300},
  };
  for (const Case& c : cases) {
    ConsoleRig rig({.onRunPage = true, .clockStart = c.start});
    showWelcomeScreen(rig.console, rig.clock);
    constexpr long kDay = 86400L * 100;
    // Adding a day before the remainder keeps a span over midnight positive: from 8639800 to 51 is
    // 251 hundredths, not a large negative number.
    const long elapsed =
        (hundredthsSinceMidnight(rig.clock.peek()) - hundredthsSinceMidnight(c.start) + kDay) %
        kDay;
    EXPECT_GE(elapsed, c.minHundredths) << "case " << c.name;
    EXPECT_LE(elapsed, c.maxHundredths) << "case " << c.name;
    // Every reading after the first follows a short sleep: the pause never spins.
    EXPECT_GT(rig.clock.reads, 1) << "case " << c.name;
    // The first reading sets the start without a sleep, and each later one follows a single 10 ms
    // sleep. The equality also fails if a turn reads the clock twice.
    EXPECT_EQ(rig.clock.sleptMilliseconds, 10L * (rig.clock.reads - 1)) << "case " << c.name;
  }
}

// A key pressed during the welcome pause neither shortens it nor is consumed: it stays queued for
// whatever polls the keyboard next.
TEST(Screens, PauseDoesNotReadTheKeyboard) {
  ConsoleRig rig({.onRunPage = true, .clockStart = at(12, 0, 0, 0), .keys = {"k"}});
  showWelcomeScreen(rig.console, rig.clock);
  EXPECT_EQ(rig.keyboard.polls, 0);
}

TEST(Screens, MessageScreenWaitsForAKeyOrTheEndOfInput) {
  struct Case {
    const char* name;
    std::deque<std::string> keys;  // "" is a poll that finds nothing
    bool endsAfterKeys;
    int polls;
    int waits;
    std::string keyLeft;  // the next key after the wait
  };
  // A turn polls, then checks for the end of input, then waits, so the last turn polls without
  // waiting and polls exceed waits by one. The function key needs its explicit length of 2: built
  // from a plain C string it would stop at the leading zero byte and count as an empty poll.
  const Case cases[] = {
      {"a key at once", {"x", "y"}, false, 1, 0, "y"},
      {"a key after two empty polls", {"", "", "x", "y"}, false, 3, 2, "y"},
      {"a two-byte function key", {"", std::string("\0;", 2), "z"}, false, 2, 1, "z"},
      {"a cursor key sequence", {"\x1b[A", "z"}, false, 1, 0, "z"},
      {"input already ended", {}, true, 1, 0, ""},
      {"input ends after empty polls", {"", ""}, true, 2, 1, ""},
  };
  for (const Case& c : cases) {
    ConsoleRig rig({.onRunPage = true,
                    .clockStart = at(12, 0, 0, 0),
                    .keys = c.keys,
                    .inputEndsAfterKeys = c.endsAfterKeys});
    showMessageAndWait(rig.console, rig.keyboard, std::span<const std::string_view>{},
                       ScreenAfterTheRun::stays);
    EXPECT_EQ(rig.keyboard.polls, c.polls) << "case " << c.name;
    EXPECT_EQ(rig.keyboard.waits, c.waits) << "case " << c.name;
    EXPECT_EQ(rig.keyboard.waitsEnded, 1) << "case " << c.name;
    // This poll comes after the count is checked, because it adds one itself. It shows that the
    // wait took one key and left the next in the queue.
    EXPECT_EQ(rig.keyboard.pollKey(), c.keyLeft) << "case " << c.name;
  }
}

TEST(Screens, MessageScreenStandsOnRowsOneToThreeOfABlackPage) {
  ConsoleRig rig({.onRunPage = true, .clockStart = at(12, 0, 0, 0), .keys = {"k"}});
  rig.console.writeText("left over from before the run");
  const std::string_view lines[] = {
      "Not enough data was included in the CFG file.  Be sure that for every",
      "User-defined search variable, a search string is present, and vice",
      "versa.",
  };
  showMessageAndWait(rig.console, rig.keyboard, lines, ScreenAfterTheRun::stays);
  const Page& page = rig.console.page(1);
  // Three lines of text and 22 empty rows make up the 25 rows of the page, so the earlier text is
  // gone.
  EXPECT_EQ(page.toString(),
            "Not enough data was included in the CFG file.  Be sure that for every\n"
            "User-defined search variable, a search string is present, and vice\n"
            "versa.\n" +
                std::string(22, '\n'));
  EXPECT_EQ(backgroundMap(page), std::string(kRows, '\n'));
  EXPECT_EQ(page.cellAt(3, 6), (Cell{'.', {7, 0}}));
  // Each line is followed by endLine, so the cursor rests at the start of the row below the last
  // one.
  EXPECT_EQ(page.row, 4);
  EXPECT_EQ(page.column, 1);
}

TEST(Screens, MessageThatNoKeyDismissesStaysOnTheStartPage) {
  struct Case {
    const char* name;
    bool seen;  // the run page is seen (a terminal) or not (a batch run)
    std::deque<std::string> keys;
    bool endsAfterKeys;
    int polls;
    bool onStartPage;
    bool typed = true;  // the keys come from the terminal, not a pipe or a file
  };
  // Only a key typed at the terminal on a page that is seen counts as dismissal. An unseen page
  // skips the loop entirely, hence 0 polls even with a key queued.
  const Case cases[] = {
      {"seen, a key", true, {"", "x"}, false, 2, false},
      {"seen, the input ends", true, {""}, true, 1, true},
      // A key from a pipe ends the wait, but nobody read the message before it came.
      {"seen, a key from a pipe", true, {"", "x"}, false, 2, true, false},
      // Nobody could dismiss it: no key is waited for, even with one waiting.
      {"unseen, a key waiting", false, {"x"}, false, 0, true},
      {"unseen, no key ever", false, {}, false, 0, true},
  };
  const std::string_view lines[] = {"first line", "second"};
  for (const Case& c : cases) {
    ConsoleRig rig({.runPageSeen = c.seen,
                    .onRunPage = true,
                    .keys = c.keys,
                    .inputEndsAfterKeys = c.endsAfterKeys});
    rig.keyboard.typed = c.typed;
    showMessageAndWait(rig.console, rig.keyboard, lines, ScreenAfterTheRun::stays);
    EXPECT_EQ(rig.keyboard.polls, c.polls) << "case " << c.name;
    EXPECT_EQ(rig.keyboard.waitsEnded, 1) << "case " << c.name;
    // The run page holds the lines in each case, including those where the start page is shown
    // afterwards: they are written a second time, not moved.
    EXPECT_EQ(rig.console.page(1).rowText(2).substr(0, 6), "second") << "case " << c.name;
    EXPECT_EQ(rig.console.shownPage(), c.onStartPage ? 0 : 1) << "case " << c.name;
    EXPECT_EQ(rig.display.startText, c.onStartPage ? "first line\nsecond\n" : "")
        << "case " << c.name;
  }
}

// The one decision of what a message leaves at the end of the run.
TEST(Screens, WhatAMessageLeaves) {
  struct Case {
    bool dismissed;
    ScreenAfterTheRun after;
    bool stays;
    bool waits;
  };
  // All four combinations of the two inputs. On a window that closes with the run the key makes no
  // difference to the result.
  const Case cases[] = {
      {false, ScreenAfterTheRun::stays, true, false},
      {true, ScreenAfterTheRun::stays, false, false},
      {false, ScreenAfterTheRun::closesWithTheRun, true, true},
      {true, ScreenAfterTheRun::closesWithTheRun, true, true},
  };
  for (const Case& c : cases) {
    const MessageLeft left = messageLeft(c.dismissed, c.after);
    EXPECT_EQ(left.staysOnTheStartPage, c.stays)
        << "case " << c.dismissed << static_cast<int>(c.after);
    EXPECT_EQ(left.waitsForAKey, c.waits) << "case " << c.dismissed << static_cast<int>(c.after);
  }
}

// On a window that closes with the run, a key typed at the screen dismisses the not-enough-data
// lines from the run page, and they are written on the start page all the same.
TEST(Screens, OnAWindowThatClosesTheMessageStaysOnTheStartPage) {
  ConsoleRig rig({.onRunPage = true, .keys = {"", "x"}});
  const std::string_view lines[] = {"first line", "second"};
  showMessageAndWait(rig.console, rig.keyboard, lines, ScreenAfterTheRun::closesWithTheRun);
  // The empty poll and the typed x make two. The key does end the wait, but messageLeft still asks
  // for the start page because the window closes.
  EXPECT_EQ(rig.keyboard.polls, 2);
  EXPECT_EQ(rig.console.shownPage(), 0);
  EXPECT_EQ(rig.display.startText, "first line\nsecond\n");
}

// The wait under a message on a window that closes: a key, the end of input, or ten minutes,
// by the clock (across midnight too) or, should the clock stand still, by the waits.
TEST(Screens, TheWaitBeforeTheWindowClosesEnds) {
  struct Case {
    const char* name;
    std::deque<std::string> keys;
    bool endsAfterKeys;
    ClockReading start;
    int hundredthsPerReading;  // 0: the clock stands still
    int polls;
  };
  const ClockReading beforeMidnight{2026, 12, 24, 23, 58, 0, 0};
  // In the ten-minute cases, poll n sees 10n seconds elapsed, so the 60th reaches 600 and stops
  // before another wait. Starting at 23:58, the difference turns negative after two minutes and a
  // day is added back. With the clock standing still, the 50 ms waits alone add up to 600000 ms,
  // which takes 12000 polls.
  const Case cases[] = {
      {"a key", {"", "", "\r"}, false, testing::kFakeClockStart, 1, 3},
      {"the input ends", {""}, true, testing::kFakeClockStart, 1, 1},
      // One reading at the start, then one after each poll: 600 seconds in 10-second steps.
      {"ten minutes by the clock", {}, false, testing::kFakeClockStart, 1000, 60},
      {"ten minutes across midnight", {}, false, beforeMidnight, 1000, 60},
      {"a clock that stands still",
       {},
       false,
       testing::kFakeClockStart,
       0,
       kCloseWaitMilliseconds / 50},
  };
  for (const Case& c : cases) {
    ConsoleRig rig({.clockStart = c.start, .keys = c.keys, .inputEndsAfterKeys = c.endsAfterKeys});
    // With the clock standing still it is read 12001 times: once for the start and once after each
    // poll.
    rig.clock.readLimit = 0;
    testing::FakeClock& clock = rig.clock;
    clock.beforeRead = [&clock, &c](int) {
      // The rig's own step is one hundredth: the rest of this case's step, or it set back.
      clock.advance(c.hundredthsPerReading == 0 ? -1 : c.hundredthsPerReading - 1);
    };
    waitBeforeTheWindowCloses(rig.console, rig.keyboard, rig.clock);
    // The rig is not put on the run page here, so the prompt lands on the start page, the page in
    // use.
    EXPECT_EQ(rig.display.startText, "Press a key to close this window.\n") << "case " << c.name;
    EXPECT_EQ(rig.keyboard.polls, c.polls) << "case " << c.name;
    EXPECT_EQ(rig.keyboard.waitsEnded, 1) << "case " << c.name;
  }
}

// A window narrower than the lines: they are broken where it ends, as the operator's own screen
// breaks the trap's lines; on the start page they go whole, and the terminal breaks them.
TEST(Screens, MessageScreenBreaksItsLinesWhereANarrowWindowEnds) {
  const std::string longLine(70, 'x');
  // The views point into longLine, which must outlive them. The empty line checks that it still
  // takes a row of its own.
  const std::string_view lines[] = {longLine, "short", ""};
  struct Case {
    int columns;
    std::vector<std::string> rows;
  };
  // At 70 columns the line fits exactly and must not leave an empty row behind it. At 60 it splits
  // into 60 and 10, at 30 into 30, 30 and 10, and the lines after it move down accordingly.
  const Case cases[] = {
      {80, {longLine, "short", "", ""}},
      {70, {longLine, "short", "", ""}},
      {60, {std::string(60, 'x'), std::string(10, 'x'), "short", "", ""}},
      {30, {std::string(30, 'x'), std::string(30, 'x'), std::string(10, 'x'), "short", "", ""}},
  };
  for (const Case& c : cases) {
    // With no keys and the input ended, the wait stops after one poll and nobody has dismissed the
    // message, so the lines also reach the start page for the check below.
    ConsoleRig rig({.onRunPage = true, .keys = {}, .inputEndsAfterKeys = true});
    rig.display.columns = c.columns;
    showMessageAndWait(rig.console, rig.keyboard, lines, ScreenAfterTheRun::stays);
    for (std::size_t r = 0; r < c.rows.size(); ++r) {
      std::string row = rig.console.page(1).rowText(static_cast<int>(r) + 1);
      // On a blank row find_last_not_of returns npos, and adding 1 wraps it to 0, so the whole row
      // is erased and compares equal to an empty string.
      row.erase(row.find_last_not_of(' ') + 1);
      EXPECT_EQ(row, c.rows[r]) << c.columns << " columns, row " << r + 1;
    }
    EXPECT_EQ(rig.display.startText, longLine + "\nshort\n\n") << c.columns << " columns";
  }
}

TEST(Screens, RunPageAndStartPage) {
  ConsoleRig rig({.onRunPage = true});
  EXPECT_EQ(rig.console.writtenPage(), 1);
  EXPECT_EQ(rig.console.shownPage(), 1);
  showStartPage(rig.console);
  showStartPage(rig.console);
  EXPECT_EQ(rig.console.writtenPage(), 0);
  // The second showStartPage adds no event, since page 0 is already written and shown.
  EXPECT_EQ(rig.display.events, (std::vector<std::string>{"show 1", "show 0"}));
}

TEST(Screens, RunPageOnADisplayWithoutItRaises5) {
  ConsoleRig rig({.hasRunPage = false});
  // The error is caught by hand so that its number can be checked as well as its type. ADD_FAILURE
  // covers the case where nothing is thrown.
  try {
    showRunPage(rig.console);
    ADD_FAILURE() << "no error";
  } catch (const RunError& error) {
    EXPECT_EQ(error.number(), err::illegalFunctionCall);
  }
  // The failed selection leaves page 0 on show.
  EXPECT_EQ(rig.console.shownPage(), 0);
}

}  // namespace
}  // namespace jxkvsx
