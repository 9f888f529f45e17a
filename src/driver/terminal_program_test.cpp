// The real program on a pseudo-terminal, as an operator runs it, its output drawn on an
// emulated terminal and checked at chosen points of that output.

#include <sys/types.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/screens.h"
#include "driver/analyzer.h"
#include "testing/process.h"
#include "testing/run_pages.h"
#include "testing/samples.h"
#include "testing/terminal_session.h"

namespace jxkvsx {
namespace {

using testing::EmulatedTerminal;
using testing::sampleFile;
using testing::SessionOptions;
using testing::TemporaryDirectory;
using testing::TerminalSession;

// The operator's screen before the run: an earlier command, and the command that starts it.
constexpr const char* kScreenBefore = "bbs$ ls\r\nactivity.log  jxkvsx.cfg\r\nbbs$ jxkvsx\r\n";
// The three lines of kScreenBefore each end in CR LF, so the cursor stands at row 4, column 1 when
// the program starts. Adding or removing a line there means changing this number too.
constexpr int kRowAfterCommand = 4;

// The sample configuration and log, for a run on the sample data.
void writeSampleData(const TemporaryDirectory& dir) {
  dir.write("jxkvsx.cfg", sampleFile("jxkvsx.cfg"));
  dir.write("activity.log", sampleFile("activity.log"));
}

// The operator's screen as it was before the run, for comparing after it.
std::string screenBefore(int rows, int columns) {
  // The same bytes go through a fresh emulator of the same size, so the expected text has the
  // padding and row count that a session's screenText gives. Rows and columns must therefore be
  // those of the session compared with it.
  EmulatedTerminal terminal(rows, columns);
  terminal.feed(kScreenBefore);
  return terminal.screenText();
}

// The whole of row 21 is compared, so a half-drawn notice does not count as the page being there.
// The 17 blanks put the notice's first character in column 18.
bool welcomeDrawn(const EmulatedTerminal& t) {
  return t.rowText(21) == std::string(17, ' ') + std::string(kWelcomeNotice);
}

// True just while the window is gathering data: the caption in row 8 reads "Progress" by the time
// the gauge is full. A test that wants this state has to wait for it before it waits for
// gaugeFull.
bool windowDrawn(const EmulatedTerminal& t) {
  return t.rowText(8).find("Gathering data") != std::string::npos;
}

// The 50th step is the last thing drawn before the run page is cleared.
bool gaugeFull(const EmulatedTerminal& t) {
  // The gauge runs from column 15 to column 64, so step 50 lands in 15 + 49 = 64. The test looks
  // for the dark shade itself, which needs a UTF-8 session; with the line-drawing set the shade is
  // the same before and after, and the colour has to be watched instead.
  return t.cellText(10, 64) == "\u2593";
}

// The checks shared by runs that must leave no trace on the operator's terminal. Call it after
// session.finish(), since it reads the mode and the unread input as they were at the end, and only
// for a session started with kScreenBefore, whose text and cursor position it expects back.
void expectTerminalGivenBack(TerminalSession& session, int rows, int columns,
                             const std::string& name) {
  const EmulatedTerminal& t = session.screen();
  EXPECT_FALSE(t.alternateScreen()) << "case " << name;
  EXPECT_TRUE(t.cursorVisible()) << "case " << name;
  EXPECT_EQ(t.screenText(), screenBefore(rows, columns)) << "case " << name;
  EXPECT_EQ(t.cursorRow(), kRowAfterCommand) << "case " << name;
  EXPECT_EQ(t.cursorColumn(), 1) << "case " << name;
  EXPECT_EQ(session.modeAtEnd().c_lflag, session.modeBefore().c_lflag) << "case " << name;
  // Equal flags alone would also pass if the terminal had begun with echo and line mode off, so
  // both are asked for by themselves.
  EXPECT_NE(session.modeAtEnd().c_lflag & ECHO, 0u) << "case " << name;
  EXPECT_NE(session.modeAtEnd().c_lflag & ICANON, 0u) << "case " << name;
  // Keys typed during the run and still waiting here would be read by the shell as a command.
  EXPECT_EQ(session.unreadAtEnd(), 0) << "case " << name;
}

// Follows one run through its three pages in the order they are drawn. Each feedUntil stops at a
// passing state, so the waits cannot be reordered, and they are assertions because the checks
// after them mean nothing on another page.
TEST(TerminalProgram, SampleRunShowsEveryScreenAndGivesTheTerminalBack) {
  struct Case {
    const char* name;
    int rows;
  };
  const Case cases[] = {{"80 x 25", 25}, {"80 x 24", 24}};
  for (const Case& c : cases) {
    TemporaryDirectory dir;
    writeSampleData(dir);
    SessionOptions options;
    options.rows = c.rows;
    options.screenBefore = kScreenBefore;
    TerminalSession session(dir.path(), options);
    // A reference to the session's own emulator, not a copy: it shows the new state after each
    // feedUntil and after finish.
    EmulatedTerminal& t = session.screen();

    ASSERT_TRUE(session.feedUntil(welcomeDrawn)) << "case " << c.name;
    EXPECT_TRUE(t.alternateScreen()) << "case " << c.name;
    EXPECT_FALSE(t.cursorVisible()) << "case " << c.name;
    EXPECT_EQ(t.rowText(5), std::string(21, ' ') + "Welcome to Kelvarionstatix? Analyzer")
        << "case " << c.name;
    EXPECT_EQ(t.differencesFrom(testing::welcomeRunPage()), "") << "case " << c.name;

    ASSERT_TRUE(session.feedUntil(windowDrawn)) << "case " << c.name;
    EXPECT_EQ(t.differencesFrom(testing::analysisWindowRunPage()), "") << "case " << c.name;

    ASSERT_TRUE(session.feedUntil(gaugeFull)) << "case " << c.name;
    EXPECT_EQ(t.rowText(8),
              "        │" + std::string(26, ' ') + "Progress" + std::string(26, ' ') + "│")
        << "case " << c.name;
    // The full gauge is compared with the same page as in the 302-line test below, so the two
    // tests have to change together if the page does.
    EXPECT_EQ(t.differencesFrom(testing::gaugeRunPage(300, 301)), "") << "case " << c.name;

    EXPECT_EQ(session.finish(), 0) << "case " << c.name;
    expectTerminalGivenBack(session, c.rows, 80, c.name);
    EXPECT_EQ(t.bells(), 0) << "case " << c.name;
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "BULLETIN.BBS")) << "case " << c.name;
  }
}

// Cuts the sample log to a length at which the line total is exactly 300, and checks that the last
// step is on the screen before the run page goes away.
TEST(TerminalProgram, GaugeOfA302LineLogIsFullBeforeTheClear) {
  TemporaryDirectory dir;
  dir.write("jxkvsx.cfg", sampleFile("jxkvsx.cfg"));
  // The sample log's first 302 lines: a line total of 300, every step drawn.
  const std::string sample = sampleFile("activity.log");
  std::size_t end = 0;
  // Each turn moves `end` just past the next CR LF, so after 302 turns the cut keeps the last
  // line's own ending. The sample must have at least 302 lines: a failed search gives npos, and
  // npos + 2 wraps round to 1, which would start the count again near the beginning.
  for (int line = 0; line < 302; ++line) end = sample.find("\r\n", end) + 2;
  dir.write("activity.log", sample.substr(0, end));
  SessionOptions options;
  options.screenBefore = kScreenBefore;
  TerminalSession session(dir.path(), options);
  ASSERT_TRUE(session.feedUntil(gaugeFull));
  const EmulatedTerminal& t = session.screen();
  // Columns taken from the label in row 12, among them the gauge's two ends, 15 and 64. With the
  // gauge full they must all have colour 7 on 1.
  for (int column : {15, 38, 39, 62, 63, 64}) {
    EXPECT_EQ(t.foreground(12, column), 7) << "label column " << column << " lit";
    EXPECT_EQ(t.background(12, column), 1) << "label column " << column;
  }
  EXPECT_EQ(t.differencesFrom(testing::gaugeRunPage(300, 301)), "");
  EXPECT_EQ(session.finish(), 0);
  expectTerminalGivenBack(session, 25, 80, "302 lines");
}

// The program has already switched to the alternate screen when it finds the log missing, so it
// must switch back before it writes the message, or the message would vanish with that screen.
TEST(TerminalProgram, MissingLogIsToldOnTheNormalScreenInTheCaptionsColours) {
  TemporaryDirectory dir;
  dir.write("jxkvsx.cfg", "NOLOG.TXT\r\nREPORT.BBS\r\n");
  SessionOptions options;
  options.screenBefore = kScreenBefore;
  TerminalSession session(dir.path(), options);
  EXPECT_EQ(session.finish(), 0);
  EmulatedTerminal& t = session.screen();
  EXPECT_TRUE(t.everAlternateScreen());
  EXPECT_FALSE(t.alternateScreen());
  EXPECT_TRUE(t.cursorVisible());
  const std::string message = "A file(s) specified in JXKVSX.CFG does not exist... aborting...";
  std::string expected = screenBefore(25, 80);
  // The first run of three newlines begins with the one that ends row 3, so one character further
  // is the start of row 4, which is empty. Replacing zero characters there inserts the message and
  // keeps row 4's own newline, so the number of rows stays the same.
  expected.replace(expected.find("\n\n\n") + 1, 0, message);
  EXPECT_EQ(t.screenText(), expected);
  // Each cell of the message is looked at, so a colour set late or reset early shows up with its
  // column.
  for (int column = 1; column <= static_cast<int>(message.size()); ++column) {
    EXPECT_EQ(t.foreground(kRowAfterCommand, column), 14) << "column " << column;
    EXPECT_EQ(t.background(kRowAfterCommand, column), 1) << "column " << column;
  }
  EXPECT_EQ(t.cursorRow(), kRowAfterCommand + 1);
  EXPECT_EQ(t.cursorColumn(), 1);
  EXPECT_EQ(t.bells(), 1);
  // The shell's prompt that follows is not coloured.
  t.feed("bbs$ ");
  EXPECT_EQ(t.foreground(kRowAfterCommand + 1, 1), testing::kDefaultColour);
  EXPECT_EQ(t.background(kRowAfterCommand + 1, 1), testing::kDefaultColour);
  EXPECT_EQ(session.modeAtEnd().c_lflag, session.modeBefore().c_lflag);
}

TEST(TerminalProgram, TerminalWithoutAnAlternateScreenIsError5) {
  struct Case {
    const char* name;
    std::optional<std::string> term;
  };
  // std::nullopt leaves TERM out of the environment altogether. The name "unknown" is refused
  // here, while a name that merely has no entry, as in EachTerminalTypeGetsTheSequencesOfItsEntry,
  // gets the built-in sequences.
  const Case cases[] = {{"dumb", "dumb"}, {"unset", std::nullopt}, {"unknown", "unknown"}};
  for (const Case& c : cases) {
    TemporaryDirectory dir;
    writeSampleData(dir);
    SessionOptions options;
    options.term = c.term;
    options.screenBefore = kScreenBefore;
    TerminalSession session(dir.path(), options);
    EXPECT_EQ(session.finish(), 0) << "case " << c.name;
    const EmulatedTerminal& t = session.screen();
    EXPECT_EQ(t.rowText(kRowAfterCommand), "Unspecified error has occurred.... Error  5")
        << "case " << c.name;
    EXPECT_EQ(t.rowText(kRowAfterCommand + 1),
              "Please check the location of all files, and whether the drive is ready.")
        << "case " << c.name;
    EXPECT_FALSE(t.everAlternateScreen()) << "case " << c.name;
    // Stricter than the check above it: not one escape byte may be written, not even to set a
    // colour or show the cursor, as such a terminal could print it as text.
    EXPECT_EQ(session.output().find('\x1b'), std::string::npos)
        << "case " << c.name << ": no control sequence for such a terminal";
    // The sample data would give a report, so its absence shows that the run stopped at the
    // terminal and did not go on without a display.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "BULLETIN.BBS")) << "case " << c.name;
  }
}

// Ends the run in the welcome pause in each of the ways listed, with keys still unread and an old
// report in place. Terminal, input queue and report must then be as a shell and its user expect
// them.
TEST(TerminalProgram, SignalsInThePauseGiveTheTerminalBack) {
  struct Case {
    const char* name;
    int signal;
    const char* key;  // the key that sends the signal, or null when it comes from outside
  };
  const Case cases[] = {{"Ctrl-C", SIGINT, "\x03"},
                        {"Ctrl-\\", SIGQUIT, "\x1c"},
                        {"SIGTERM", SIGTERM, nullptr},
                        {"SIGHUP", SIGHUP, nullptr},
                        {"SIGUSR1", SIGUSR1, nullptr},
                        {"SIGALRM", SIGALRM, nullptr},
                        {"a realtime signal", SIGRTMIN + 1, nullptr},
                        // Faults: the terminal given back, then the default action.
                        {"SIGSEGV", SIGSEGV, nullptr},
                        {"SIGABRT", SIGABRT, nullptr}};
  for (const Case& c : cases) {
    TemporaryDirectory dir;
    writeSampleData(dir);
    // An existing report makes it visible if an interrupted run truncates or replaces it.
    dir.write("BULLETIN.BBS", "the old report");
    SessionOptions options;
    options.screenBefore = kScreenBefore;
    // The pause lasts until the signal comes.
    options.clockStands = true;
    TerminalSession session(dir.path(), options);
    ASSERT_TRUE(session.feedUntil(welcomeDrawn)) << "case " << c.name;
    // Keys typed during the run, which must not reach the shell.
    session.type("ls\r");
    if (c.key != nullptr) {
      session.type(c.key);
    } else {
      ASSERT_TRUE(session.waitForTypedBytes(3)) << "case " << c.name;
      session.sendSignal(c.signal);
    }
    // The status is counted as a shell counts it: SIGINT is 2 and gives 130, SIGTERM is 15 and
    // gives 143.
    EXPECT_EQ(session.finish(), 128 + c.signal) << "case " << c.name;
    expectTerminalGivenBack(session, 25, 80, c.name);
    EXPECT_EQ(dir.read("BULLETIN.BBS"), "the old report") << "case " << c.name;
  }
}

TEST(TerminalProgram, ResizeInThePauseRedrawsTheRunPage) {
  TemporaryDirectory dir;
  writeSampleData(dir);
  SessionOptions options;
  options.screenBefore = kScreenBefore;
  options.clockStands = true;
  TerminalSession session(dir.path(), options);
  ASSERT_TRUE(session.feedUntil(welcomeDrawn));
  session.resize(24, 60);
  EmulatedTerminal& t = session.screen();
  // This clears the emulator alone; the program knows nothing of it. What is found afterwards must
  // have been drawn again. The reset comes first so that the cleared cells take the default
  // background and not the page's black, which would satisfy the wait below at once.
  t.feed("\x1b[0m\x1b[2J");
  // The redraw ends in the window's last cell, black like the whole welcome page.
  ASSERT_TRUE(
      session.feedUntil([](const EmulatedTerminal& s) { return s.background(24, 60) == 0; }));
  // With 60 columns and 17 blanks in front, 60 - 17 = 43 characters of the notice fit; the rest is
  // cut off and not carried to the next row.
  EXPECT_EQ(t.rowText(21), std::string(17, ' ') + std::string(kWelcomeNotice.substr(0, 43)));
  EXPECT_EQ(t.differencesFrom(testing::welcomeRunPage()), "");
  // The clock stands, so the pause would not end by itself.
  session.type("\x03");
  EXPECT_EQ(session.finish(), 128 + SIGINT);
  EXPECT_FALSE(t.alternateScreen());
  EXPECT_TRUE(t.cursorVisible());
}

TEST(TerminalProgram, NotEnoughDataWaitsForAnyKeyOnTheRunPage) {
  struct Case {
    const char* name;
    const char* key;
  };
  // F5 is five bytes and cursor up three, yet each is one key. The check of unread input in
  // expectTerminalGivenBack fails if the program takes the escape byte and leaves the rest to the
  // shell.
  const Case cases[] = {{"a letter", "x"}, {"F5", "\x1b[15~"}, {"cursor up", "\x1b[A"}};
  for (const Case& c : cases) {
    TemporaryDirectory dir;
    // The label has no search string after it. No log is written to the directory either, so this
    // message has to come before the log is missed.
    dir.write("jxkvsx.cfg", "ACTIVITY.LOG\r\nREPORT.BBS\r\nGames\r\n");
    SessionOptions options;
    options.screenBefore = kScreenBefore;
    TerminalSession session(dir.path(), options);
    // "versa." is the last of the three lines, so once it is in row 3 the rows above it are drawn
    // as well.
    ASSERT_TRUE(session.feedUntil([](const EmulatedTerminal& t) {
      return t.rowText(3) == "versa.";
    })) << "case "
        << c.name;
    const EmulatedTerminal& t = session.screen();
    EXPECT_TRUE(t.alternateScreen()) << "case " << c.name;
    EXPECT_EQ(t.rowText(1), "Not enough data was included in the CFG file.  Be sure that for every")
        << "case " << c.name;
    EXPECT_EQ(t.foreground(1, 1), 7) << "case " << c.name;
    EXPECT_EQ(t.background(1, 1), 0) << "case " << c.name;
    session.type(c.key);
    EXPECT_EQ(session.finish(), 0) << "case " << c.name;
    // The operator has answered the message with a key, so it is not repeated on the normal
    // screen, which must look as it did before the run.
    expectTerminalGivenBack(session, 25, 80, c.name);
  }
}

// In a window of 50 columns the lines are broken where it ends, as the trap's lines are, instead
// of being cut off.
TEST(TerminalProgram, NotEnoughDataInANarrowWindowBreaksWhereItEnds) {
  TemporaryDirectory dir;
  dir.write("jxkvsx.cfg", "ACTIVITY.LOG\r\nREPORT.BBS\r\nGames\r\n");
  SessionOptions options;
  options.columns = 50;
  TerminalSession session(dir.path(), options);
  // The first line has 69 characters and the second 66, so at 50 columns each takes two rows and
  // "versa." moves down to row 5, which is what the wait below looks for.
  const std::string first(kNotEnoughDataLines[0]);
  const std::string second(kNotEnoughDataLines[1]);
  ASSERT_TRUE(
      session.feedUntil([](const EmulatedTerminal& t) { return t.rowText(5) == "versa."; }));
  const EmulatedTerminal& t = session.screen();
  EXPECT_TRUE(t.alternateScreen());
  // A row's text as the emulator gives it, without the blanks at its end.
  const auto shown = [](std::string text) { return text.erase(text.find_last_not_of(' ') + 1); };
  // The break falls at the column and not between words. The first 50 characters end in the blank
  // after "Be", which `shown` takes away; the second line is broken inside "present,", leaving its
  // "p" at the end of row 3.
  EXPECT_EQ(t.rowText(1), shown(first.substr(0, 50)));
  EXPECT_EQ(t.rowText(2), shown(first.substr(50)));
  EXPECT_EQ(t.rowText(3), shown(second.substr(0, 50)));
  EXPECT_EQ(t.rowText(4), shown(second.substr(50)));
  session.type("x");
  EXPECT_EQ(session.finish(), 0);
}

TEST(TerminalProgram, WithInputRedirectedTypedKeysAreNeitherShownNorLeft) {
  TemporaryDirectory dir;
  writeSampleData(dir);
  SessionOptions options;
  options.screenBefore = kScreenBefore;
  options.clockStands = true;
  options.inputRedirected = true;
  TerminalSession session(dir.path(), options);
  ASSERT_TRUE(session.feedUntil(welcomeDrawn));
  // The length of the output so far, so that the search for an echo covers what is written after
  // the keys are typed and not the page itself.
  const std::size_t drawn = session.output().size();
  session.type("abc");
  // Once the terminal holds the keys, an echo would have been written.
  ASSERT_TRUE(session.waitForTypedBytes(3));
  // Ctrl-C is typed at the terminal and must still end the run although the program's standard
  // input is not that terminal.
  session.type("\x03");
  EXPECT_EQ(session.finish(), 128 + SIGINT);
  EXPECT_EQ(session.output().find("abc", drawn), std::string::npos) << "echoed over the screen";
  expectTerminalGivenBack(session, 25, 80, "input redirected");
}

TEST(TerminalProgram, CtrlZGivesTheTerminalToTheShellUntilTheRunGoesOn) {
  struct Case {
    const char* name;
    bool typed;  // Ctrl-Z typed, or SIGTSTP sent to the program from outside
  };
  for (const Case& c : {Case{"Ctrl-Z", true}, Case{"SIGTSTP", false}}) {
    TemporaryDirectory dir;
    writeSampleData(dir);
    SessionOptions options;
    options.screenBefore = kScreenBefore;
    options.clockStands = true;
    // A shell with job control: the program stops, the shell says whether keys were left for
    // it and has the terminal until a line is typed, and then the program goes on.
    options.shellScript =
        "set -m; \"$JXKVSX\"; if read -t 0; then echo LEFT; else echo STOPPED; fi; read line; fg";
    TerminalSession session(dir.path(), options);
    const auto welcomeShown = [](const EmulatedTerminal& t) {
      // The alternate screen is part of the condition because the same check is used again after
      // `fg`, where the program has to enter it anew and not just draw over the shell's lines.
      return t.alternateScreen() && welcomeDrawn(t);
    };
    ASSERT_TRUE(session.feedUntil(welcomeShown)) << "case " << c.name;
    // The mode from before the run is what the shell must have both while the program is stopped
    // and after it has ended.
    const tcflag_t before = session.modeBefore().c_lflag;
    EXPECT_EQ(session.currentMode().c_lflag & (ICANON | ECHO), 0u) << "case " << c.name;

    // Keys typed during the run, which must not reach the shell.
    session.type("ls\r");
    // The keys have to be held by the terminal before the stop comes, or the shell's test for
    // leftover input would find nothing whatever the program did.
    ASSERT_TRUE(session.waitForTypedBytes(3)) << "case " << c.name;
    if (c.typed) {
      session.type("\x1a");
    } else {
      session.signalForeground(SIGTSTP);
    }
    // Either answer ends the wait. If keys were left over, the test fails at the next check with
    // LEFT on the screen instead of waiting for a word that will not come.
    ASSERT_TRUE(session.feedUntil([](const EmulatedTerminal& t) {
      const std::string text = t.screenText();
      return text.find("STOPPED") != std::string::npos || text.find("LEFT") != std::string::npos;
    })) << "case "
        << c.name;
    const EmulatedTerminal& t = session.screen();
    EXPECT_NE(t.screenText().find("STOPPED"), std::string::npos) << "case " << c.name;
    EXPECT_FALSE(t.alternateScreen()) << "case " << c.name;
    EXPECT_TRUE(t.cursorVisible()) << "case " << c.name;
    EXPECT_EQ(t.rowText(3), "bbs$ jxkvsx") << "case " << c.name;
    EXPECT_EQ(session.currentMode().c_lflag, before) << "case " << c.name;

    // Answers the script's `read line`, after which `fg` lets the stopped program go on.
    session.type("\r");
    ASSERT_TRUE(session.feedUntil(welcomeShown)) << "case " << c.name << ": drawn again";
    EXPECT_FALSE(t.cursorVisible()) << "case " << c.name;
    EXPECT_EQ(session.currentMode().c_lflag & (ICANON | ECHO), 0u) << "case " << c.name;
    session.type("\x03");
    // `fg` is the script's last command, so the shell ends with the program's own status, 130 for
    // Ctrl-C.
    EXPECT_EQ(session.finish(), 128 + SIGINT) << "case " << c.name;
    // expectTerminalGivenBack does not fit here, as the shell has written its own lines on the
    // normal screen in the meantime; the parts that still hold are checked one by one.
    EXPECT_FALSE(t.alternateScreen()) << "case " << c.name;
    EXPECT_TRUE(t.cursorVisible()) << "case " << c.name;
    EXPECT_EQ(session.modeAtEnd().c_lflag, before) << "case " << c.name;
  }
}

// A configuration that ends on a label: the not-enough-data screen.
constexpr const char* kLabelOnly = "ACTIVITY.LOG\r\nREPORT.BBS\r\nGames\r\n";

bool notEnoughDataShown(const EmulatedTerminal& t) {
  return t.rowText(3) == kNotEnoughDataLines[2];
}

// `rows` from row 1, then blank rows to the last of `height`, as screenText gives them.
std::string screenOf(const std::vector<std::string>& rows, int height) {
  std::string text;
  for (const std::string& row : rows) text += row + "\n";
  // Three rows on a screen of 25 give three lines and 22 bare newlines, and no rows give 25. There
  // must not be more rows than `height`, since the subtraction is unsigned.
  return text + std::string(static_cast<std::size_t>(height) - rows.size(), '\n');
}

// Needed for characters such as the frame's line, which is three bytes in UTF-8 and so cannot be
// repeated with std::string's count and char. Zero times gives an empty string.
std::string repeated(std::string_view text, int times) {
  std::string result;
  for (int i = 0; i < times; ++i) result += text;
  return result;
}

// What the program wrote, without the padding (NUL bytes) that a terminfo entry may ask for.
std::string withoutPadding(std::string output) {
  // A NUL between two sequences would break the comparisons with fixed runs of bytes, and it shows
  // nothing on the screen.
  std::erase(output, '\0');
  return output;
}

// With one screen the shell's earlier lines cannot be brought back. The run page must be cleared
// away instead, and what the operator still has to read starts in row 1. Lines already answered
// with a key are not shown again, so that case ends with an empty screen.
TEST(TerminalProgram, WithoutAnAlternateScreenEveryMessageStartsOnACleanScreen) {
  struct Case {
    const char* name;
    std::string config;
    bool sampleLog;
    const char* key;  // typed once the not-enough-data lines are on the run page
    bool inputRedirected;
    std::vector<std::string> rowsAtEnd;
    int bells;
  };
  const std::vector<std::string> notEnoughData(std::begin(kNotEnoughDataLines),
                                               std::end(kNotEnoughDataLines));
  const Case cases[] = {
      {"a successful run", sampleFile("jxkvsx.cfg"), true, nullptr, false, {}, 0},
      {"a missing log",
       "NOLOG.TXT\r\nREPORT.BBS\r\n",
       false,
       nullptr,
       false,
       {std::string(kMissingFileMessage)},
       1},
      {"not enough data, a key", kLabelOnly, false, "x", false, {}, 0},
      {"not enough data, no key can come", kLabelOnly, false, nullptr, true, notEnoughData, 0},
  };
  for (const char* term : {"vt100", "linux"}) {
    for (const Case& c : cases) {
      const std::string name = std::string(term) + ", " + c.name;
      TemporaryDirectory dir;
      dir.write("jxkvsx.cfg", c.config);
      if (c.sampleLog) dir.write("activity.log", sampleFile("activity.log"));
      SessionOptions options;
      options.term = term;
      options.screenBefore = kScreenBefore;
      options.emulator.alternateScreen = false;
      options.inputRedirected = c.inputRedirected;
      TerminalSession session(dir.path(), options);
      EmulatedTerminal& t = session.screen();
      if (c.sampleLog) {
        // The run page is drawn on the one screen.
        ASSERT_TRUE(session.feedUntil(windowDrawn)) << "case " << name;
        // Eight blanks, a corner, 60 line characters and a corner: the frame spans columns 9 to
        // 70.
        EXPECT_EQ(t.rowText(4), "        ┌" + repeated("─", 60) + "┐") << "case " << name;
      }
      if (c.key != nullptr) {
        ASSERT_TRUE(session.feedUntil(notEnoughDataShown)) << "case " << name;
        session.type(c.key);
      }
      EXPECT_EQ(session.finish(), 0) << "case " << name;
      EXPECT_FALSE(t.everAlternateScreen()) << "case " << name;
      EXPECT_TRUE(t.cursorVisible()) << "case " << name;
      EXPECT_EQ(t.screenText(), screenOf(c.rowsAtEnd, 25)) << "case " << name;
      // The cursor is left on the row under the message: row 2 after the missing log's single
      // line, row 4 after the three lines, row 1 when nothing is shown.
      EXPECT_EQ(t.cursorRow(), static_cast<int>(c.rowsAtEnd.size()) + 1) << "case " << name;
      EXPECT_EQ(t.cursorColumn(), 1) << "case " << name;
      EXPECT_EQ(t.bells(), c.bells) << "case " << name;
      // The shell's prompt that follows is in the terminal's own colours.
      t.feed("bbs$ ");
      EXPECT_EQ(t.foreground(t.cursorRow(), 1), testing::kDefaultColour) << "case " << name;
      EXPECT_EQ(t.background(t.cursorRow(), 1), testing::kDefaultColour) << "case " << name;
      EXPECT_EQ(session.modeAtEnd().c_lflag, session.modeBefore().c_lflag) << "case " << name;
      // The successful run is the one case given a log, so `sampleLog` also says whether a report
      // is expected.
      EXPECT_EQ(std::filesystem::exists(dir.path() / "BULLETIN.BBS"), c.sampleLog)
          << "case " << name;
    }
  }
}

TEST(TerminalProgram, EachTerminalTypeGetsTheSequencesOfItsEntry) {
  struct Case {
    const char* term;
    bool alternateScreen;
    // The bytes the output starts with.
    std::string start;
    // The bytes that set a gauge step's light magenta on black; "" for a terminal without
    // colours, whose only rendition is its reset.
    std::string stepColours;
    int stepForeground;
    bool stepBold;
  };
  const Case cases[] = {
      {"xterm-256color", true, "\x1b[?1049h\x1b[22;0;0t\x1b[?25l", "\x1b[95m\x1b[40m", 13, false},
      {"tmux-256color", true, "\x1b[?1049h\x1b[?25l", "\x1b[95m\x1b[40m", 13, false},
      // Eight colours: light magenta is bold magenta.
      {"screen", true, "\x1b[?1049h\x1b[?25l", "\x1b[m\x0f\x1b[1m\x1b[35m\x1b[40m", 5, true},
      {"linux", false, "\x1b[?25l\x1b[?1c", "\x1b[m\x0f\x1b[1m\x1b[35m\x1b[40m", 5, true},
      // No cursor to hide, no colours.
      {"vt100", false, "\x1b[m\x0f\x1b[H\x1b[J", "", testing::kDefaultColour, false},
      // No entry on this host: the built-in bytes.
      {"jxkvsx-test-terminal", true, "\x1b[?1049h\x1b[?25l", "\x1b[95;40m", 13, false},
  };
  for (const Case& c : cases) {
    TemporaryDirectory dir;
    writeSampleData(dir);
    SessionOptions options;
    options.term = c.term;
    options.screenBefore = kScreenBefore;
    options.emulator.alternateScreen = c.alternateScreen;
    TerminalSession session(dir.path(), options);
    ASSERT_TRUE(session.feedUntil(gaugeFull)) << "case " << c.term;
    const EmulatedTerminal& t = session.screen();
    EXPECT_EQ(t.foreground(10, 64), c.stepForeground) << "case " << c.term;
    EXPECT_EQ(t.background(10, 64), c.stepColours.empty() ? testing::kDefaultColour : 0)
        << "case " << c.term;
    EXPECT_EQ(t.bold(10, 64), c.stepBold) << "case " << c.term;
    EXPECT_EQ(session.finish(), 0) << "case " << c.term;
    const std::string output = withoutPadding(session.output());
    // rfind with position 0 can match at the very start alone, so this asks whether the output
    // begins with these bytes.
    EXPECT_EQ(output.rfind(c.start, 0), 0u) << "case " << c.term;
    EXPECT_EQ(output.find("\x1b[?1049h") != std::string::npos, c.alternateScreen)
        << "case " << c.term;
    if (c.stepColours.empty()) {
      // Every rendition is the reset, bold or reverse video: no colour.
      for (std::size_t at = output.find('m'); at != std::string::npos;
           at = output.find('m', at + 1)) {
        // Pairs each "m" with the nearest sequence start before it. That "m" may be a letter of
        // ordinary text, in which case the piece reaches from an unrelated sequence into the text.
        const std::size_t escape = output.rfind("\x1b[", at);
        if (escape == std::string::npos) continue;
        const std::string sequence = output.substr(escape, at + 1 - escape);
        // A rendition holds nothing but digits and semicolons between its start and its "m".
        // Anything else, such as a cursor movement followed by words, is text and is passed over;
        // "\x1b[35m" gets through and fails the check below.
        if (sequence.find_first_not_of("\x1b[0123456789;m") != std::string::npos) continue;
        EXPECT_TRUE(sequence == "\x1b[m" || sequence == "\x1b[1m" || sequence == "\x1b[7m")
            << "case " << c.term << ": " << sequence.substr(1);
      }
    } else {
      EXPECT_NE(output.find(c.stepColours), std::string::npos) << "case " << c.term;
    }
    if (c.alternateScreen) {
      expectTerminalGivenBack(session, 25, 80, c.term);
    } else {
      EXPECT_EQ(session.screen().screenText(), screenOf({}, 25)) << "case " << c.term;
      EXPECT_TRUE(session.screen().cursorVisible()) << "case " << c.term;
    }
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "BULLETIN.BBS")) << "case " << c.term;
  }
}

TEST(TerminalProgram, OutsideAUtf8LocaleTheFrameIsDrawnWithTheLineDrawingSet) {
  struct Case {
    const char* locale;
    bool utf8;
  };
  // A locale that this host may not have is judged by its name.
  const Case cases[] = {
      {"C", false}, {"POSIX", false}, {"en_US.ISO-8859-1", false}, {"en_US.UTF-8", true}};
  for (const Case& c : cases) {
    TemporaryDirectory dir;
    writeSampleData(dir);
    SessionOptions options;
    options.locale = c.locale;
    // The emulator has to read the bytes as the locale says they are written, or the frame would
    // be wrong on its side even with correct output.
    options.emulator.utf8 = c.utf8;
    options.screenBefore = kScreenBefore;
    TerminalSession session(dir.path(), options);
    EmulatedTerminal& t = session.screen();
    ASSERT_TRUE(session.feedUntil(windowDrawn)) << "case " << c.locale;
    // The line-drawing set has a single shade, U+2592, which stands for the light and the dark one
    // alike.
    const char32_t shade = c.utf8 ? U'\u2591' : U'\u2592';
    const struct {
      int row;
      int column;
      char32_t shown;
    } cells[] = {{4, 9, U'\u250C'}, {4, 10, U'\u2500'}, {4, 70, U'\u2510'},
                 {5, 9, U'\u2502'}, {14, 9, U'\u2514'}, {14, 70, U'\u2518'},
                 {10, 15, shade},   {10, 63, shade},    {6, 28, U'J'}};
    for (const auto& cell : cells) {
      EXPECT_EQ(t.cellCode(cell.row, cell.column), cell.shown)
          << "case " << c.locale << ": row " << cell.row << " column " << cell.column;
    }
    EXPECT_EQ(t.foreground(4, 9), 7) << "case " << c.locale;
    EXPECT_EQ(t.background(4, 9), 1) << "case " << c.locale;
    // A drawn step may look like an undrawn one here, so the wait is for the step's light magenta,
    // 13, in the gauge's last column, and not for gaugeFull.
    ASSERT_TRUE(session.feedUntil([](const EmulatedTerminal& s) {
      return s.foreground(10, 64) == 13;
    })) << "case "
        << c.locale;
    EXPECT_EQ(t.cellCode(10, 64), c.utf8 ? U'\u2593' : U'\u2592') << "case " << c.locale;
    EXPECT_EQ(session.finish(), 0) << "case " << c.locale;
    expectTerminalGivenBack(session, 25, 80, c.locale);
    if (!c.utf8) {
      const std::string& output = session.output();
      // The cast matters where char is signed: a byte such as E2h would be negative there and
      // would never count as 80h or more.
      EXPECT_EQ(std::count_if(output.begin(), output.end(),
                              [](char byte) { return static_cast<unsigned char>(byte) >= 0x80; }),
                0)
          << "case " << c.locale << ": no byte above 7Fh";
    }
  }
}

// The lines first belong to the run page on the alternate screen. With no key possible nobody can
// be known to have read them, so they must be on the normal screen after the switch back, under
// the command.
TEST(TerminalProgram, NotEnoughDataWithNoKeyToComeStaysOnTheNormalScreen) {
  TemporaryDirectory dir;
  dir.write("jxkvsx.cfg", kLabelOnly);
  SessionOptions options;
  options.screenBefore = kScreenBefore;
  options.inputRedirected = true;
  TerminalSession session(dir.path(), options);
  EXPECT_EQ(session.finish(), 0);
  const EmulatedTerminal& t = session.screen();
  EXPECT_TRUE(t.everAlternateScreen());
  EXPECT_FALSE(t.alternateScreen());
  EXPECT_TRUE(t.cursorVisible());
  for (int line = 0; line < 3; ++line) {
    EXPECT_EQ(t.rowText(kRowAfterCommand + line), kNotEnoughDataLines[line]) << "line " << line;
  }
  EXPECT_EQ(t.rowText(1), "bbs$ ls");
  // Three lines from row 4 fill rows 4 to 6, which leaves the shell's prompt for row 7.
  EXPECT_EQ(t.cursorRow(), kRowAfterCommand + 3);
  EXPECT_EQ(t.cursorColumn(), 1);
  EXPECT_EQ(session.modeAtEnd().c_lflag, session.modeBefore().c_lflag);
}

// `echo | jxkvsx`: the piped byte ends the wait, as a batch file may answer it, but nobody saw
// the lines, so they stay on the operator's screen.
TEST(TerminalProgram, NotEnoughDataEndedByAPipedKeyStaysOnTheNormalScreen) {
  TemporaryDirectory dir;
  dir.write("jxkvsx.cfg", kLabelOnly);
  SessionOptions options;
  options.screenBefore = kScreenBefore;
  options.pipedInput = "\n";
  TerminalSession session(dir.path(), options);
  // No key is typed at the terminal in this test, so the piped byte has to be enough to end the
  // run.
  EXPECT_EQ(session.finish(), 0);
  const EmulatedTerminal& t = session.screen();
  EXPECT_TRUE(t.everAlternateScreen());
  EXPECT_FALSE(t.alternateScreen());
  for (int line = 0; line < 3; ++line) {
    EXPECT_EQ(t.rowText(kRowAfterCommand + line), kNotEnoughDataLines[line]) << "line " << line;
  }
  EXPECT_EQ(t.rowText(1), "bbs$ ls");
  EXPECT_EQ(t.cursorRow(), kRowAfterCommand + 3);
  EXPECT_EQ(session.modeAtEnd().c_lflag, session.modeBefore().c_lflag);
}

TEST(TerminalProgram, NotEnoughDataWithTheOutputInAFileWaitsForNoKey) {
  TemporaryDirectory dir;
  dir.write("jxkvsx.cfg", kLabelOnly);
  SessionOptions options;
  options.screenBefore = kScreenBefore;
  options.outputFile = "out.txt";
  TerminalSession session(dir.path(), options);
  // No key is typed: the run ends by itself.
  EXPECT_EQ(session.finish(), 0);
  // The comparison is with the whole file, so a control sequence or a second copy of the lines in
  // it would fail the test.
  EXPECT_EQ(dir.read("out.txt"), testing::kNotEnoughDataText);
  EXPECT_EQ(session.output(), "") << "nothing reaches the terminal";
  EXPECT_EQ(session.modeAtEnd().c_lflag, session.modeBefore().c_lflag);
}

}  // namespace
}  // namespace jxkvsx
