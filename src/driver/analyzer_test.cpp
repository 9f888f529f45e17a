/*
 * Drives the analyzer from start to end over in-memory files, a memory display, a scripted
 * keyboard and a speaker that records its events, then checks what each run left behind. A test
 * puts the configuration and the log into the fake file system, calls run, and reads the returned
 * outcome, final state and pages together with the fake's own records. Those records belong to the
 * fixture and add up within a test, so a test that runs several cases either clears them or builds
 * a new platform for each case. The last test writes the interruption calls into the file system's
 * operation log, so that their order against the report's opening and closing can be compared.
 */
#include "driver/analyzer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "analysis/log_scanner.h"
#include "base/run_error.h"
#include "testing/fakes.h"
#include "testing/samples.h"

namespace jxkvsx {
namespace {

using testing::MemoryDisplay;
using testing::MemoryFileSystem;
using testing::ScriptedKeyboard;
using testing::WholeRun;

// A log in which every event occurs, so that no figure divides by zero.
std::string sampleLog(int lines = 40) {
  const char* activity[] = {
      "Caller ELVIN MARSH at 2400 BPS ON line 1",
      "SYSOP logged on locally, node 2",
      "Downloaded STARMAP.ZIP (Xmodem)",
      "Listed files in area 3",
      "Compressed file viewed: A.ZIP",
      "Listed new files since monday",
      "Read new personal mail, 2 waiting",
      "Entered on-line message #12",
      "Read messages in conference 1",
      "TOMCAT mail packet sent",
      "Search messages for modem",
      "Read bulletin #4 today",
      "Read the newsletter now",
      "Menu hook G used",
      "Opened door #2 DUNGEON",
      "Paged sysop for chat",
      "Fast login used by X",
      "ELVIN MARSH signed off normally",
      "BBS ERROR 14: time limit",
  };
  std::string log;
  for (int i = 0; i < lines; ++i) {
    // The activities repeat every 19 lines, so the default 40 lines hold each at least twice. The
    // CR LF ending matters: a log with bare LF endings ends in error inputPastEnd, as the failure
    // table below shows.
    log += "12:00  Node 1  " + std::string(activity[i % std::size(activity)]) + "\r\n";
  }
  return log;
}

// GoogleTest builds a new fixture for each test, so files, keys and recorded output never carry
// over from one test to the next, only between runs inside one test.
class Run : public ::testing::Test {
 protected:
  void configure(const std::string& text) { fake.files.addFile("/bbs/jxkvsx.cfg", text); }

  testing::FakePlatform fake;
};

// The first file the run opens is missing, so the trap is entered before the welcome screen has
// set its colours: the start page is still grey on black, 7 on 0. The tone comes from the trap and
// the stop from finishRun.
TEST_F(Run, MissingConfigurationFile) {
  const WholeRun summary = fake.run();
  EXPECT_EQ(summary.exitStatus, 0);
  EXPECT_EQ(fake.screen.text, testing::kMissingFileText);
  EXPECT_EQ(summary.state.trap.errorNumber, err::fileNotFound);
  EXPECT_EQ(fake.speaker.events, (std::vector<std::string>{"tone 1200 165", "stop"}));
  EXPECT_EQ(summary.startPage.cellAt(1, 1).colours, (Colours{7, 0}));
  EXPECT_EQ(fake.errors.text, "");
  for (const std::string& entry : fake.files.log) {
    // rfind with position 0 can match only at the start of the entry, so this is a prefix test:
    // nothing may be opened for writing in a run that has no configuration.
    EXPECT_EQ(entry.rfind("openWrite", 0), std::string::npos) << entry;
  }
}

TEST_F(Run, FailuresAndTheirMessages) {
  struct Case {
    const char* name;
    std::string config;
    std::string log;
    int error;
    bool logOpened;
  };
  // Each row fails at one step: reading the configuration, reading the log, or opening the report.
  // The two rows that aim the report at an input spell its name differently from the file as
  // stored, log.txt and .\JXKVSX.CFG, so a plain comparison of path texts would miss them. The run
  // hands writeReport the identities of the files it opened instead.
  const Case cases[] = {
      {"one-line configuration", "LOG.TXT\r\n", "", err::inputPastEnd, false},
      {"blank log path", "   \r\nREPORT.BBS\r\n", "", err::badFileNameOrNumber, false},
      {"device as log", "LPT1:X\r\nREPORT.BBS\r\n", "", err::deviceUnavailable, false},
      {"wildcard in log", "REPORT.B*S\r\nREPORT.BBS\r\n", "", err::badFileName, false},
      {"missing directory", "C:\\NODIR\\LOG.TXT\r\nREPORT.BBS\r\n", "", err::pathNotFound, false},
      {"missing log", "NOLOG.TXT\r\nREPORT.BBS\r\n", "", err::fileNotFound, false},
      {"two-line log", "LOG.TXT\r\nREPORT.BBS\r\n", "a\r\nb\r\n", err::inputPastEnd, true},
      {"LF-only log", "LOG.TXT\r\nREPORT.BBS\r\n", "a\nb\nc\nd\n", err::inputPastEnd, true},
      {"blank report path", "LOG.TXT\r\n  \r\n", sampleLog(), err::badFileNameOrNumber, true},
      {"report in a missing directory", "LOG.TXT\r\nNODIR\\R.BBS\r\n", sampleLog(),
       err::pathNotFound, true},
      {"report over the log", "LOG.TXT\r\nlog.txt\r\n", sampleLog(), err::pathFileAccessError,
       true},
      {"report over the configuration", "LOG.TXT\r\n.\\JXKVSX.CFG\r\n", sampleLog(),
       err::pathFileAccessError, true},
      {"log line too long", "LOG.TXT\r\nREPORT.BBS\r\n", "a\r\nb\r\n" + std::string(40000, 'c'),
       err::illegalFunctionCall, true},
  };
  for (const Case& c : cases) {
    // A new file system drops the previous case's files and also its working directory, which has
    // to be set again because the configuration and most cases name files relative to /bbs.
    fake.files = MemoryFileSystem();
    fake.files.setWorkingDirectory("/bbs");
    configure(c.config);
    if (!c.log.empty()) fake.files.addFile("/bbs/LOG.TXT", c.log);
    // The screen and the speaker are shared by all the cases, so their records are emptied here.
    // Otherwise the text would hold earlier messages and front() would return the first case's
    // tone.
    fake.screen.text.clear();
    fake.speaker.events.clear();
    const WholeRun summary = fake.run();
    EXPECT_EQ(summary.exitStatus, 0) << "case " << c.name;
    EXPECT_EQ(summary.state.trap.errorNumber, c.error) << "case " << c.name;
    // Error 53 has a message of its own without a number; the other errors share the general
    // message, which differs only in the number.
    EXPECT_EQ(fake.screen.text, c.error == err::fileNotFound ? testing::kMissingFileText
                                                             : testing::generalMessageText(c.error))
        << "case " << c.name;
    EXPECT_FALSE(summary.reportWritten) << "case " << c.name;
    EXPECT_FALSE(fake.files.exists("/bbs/REPORT.BBS")) << "case " << c.name;
    // The log must come through byte for byte, above all in the case where the report is aimed at
    // it: opening it for writing would have emptied it.
    EXPECT_EQ(c.log.empty() ? "" : fake.files.contents("/bbs/LOG.TXT"), c.log) << "case " << c.name;
    EXPECT_EQ(fake.speaker.events.front(), "tone 1200 165") << "case " << c.name;
  }
}

// The configuration is good here and the failure comes from the count pass, later than in
// MissingConfigurationFile. That is why the same message appears in colours 14 on 1 instead of 7
// on 0.
TEST_F(Run, MissingLogIsReportedInTheCaptionsColours) {
  configure("NOLOG.TXT\r\nREPORT.BBS\r\n");
  const WholeRun summary = fake.run();
  EXPECT_EQ(fake.screen.text, testing::kMissingFileText);
  // The welcome screen and the window came first: the caption's colours are still in force.
  EXPECT_EQ(summary.startPage.cellAt(1, 1).character, 'A');
  EXPECT_EQ(summary.startPage.cellAt(1, 1).colours, (Colours{14, 1}));
  // The run page is cleared only after a completed scan, so what was drawn on it before the count
  // is still there after this failure.
  EXPECT_EQ(summary.runPage.cellAt(8, 33).character, 'G');
}

TEST_F(Run, LabelWithoutSearchTextWaitsForAKey) {
  configure("LOG.TXT\r\nREPORT.BBS\r\nGames\r\ndoor\r\nChat\r\n");
  // Two polls find nothing and the third delivers an arrow key's three-byte sequence. The wait
  // must go on past the empty polls and take the sequence as one key, which makes exactly three
  // polls.
  fake.keyboard = ScriptedKeyboard({"", "", "\x1b[A"}, false);
  // A display whose run page is seen: the headless one waits for no key.
  MemoryDisplay display;
  const WholeRun summary = fake.run(display);
  EXPECT_TRUE(summary.notEnoughData);
  EXPECT_EQ(summary.exitStatus, 0);
  EXPECT_EQ(summary.state.trap.entered, false);
  EXPECT_EQ(fake.keyboard.polls, 3);
  for (int row = 1; row <= 3; ++row) {
    const std::string line(kNotEnoughDataLines[row - 1]);
    // The row is cut to the length of the expected line, so whatever fills the rest of the row
    // does not count.
    EXPECT_EQ(summary.runPage.rowText(row).substr(0, line.size()), line) << "row " << row;
  }
  // The configuration file was the only file opened; the log was never touched.
  std::vector<std::string> opened;
  for (const std::string& entry : fake.files.log) {
    if (entry.rfind("open", 0) == 0) opened.push_back(entry);
  }
  EXPECT_EQ(opened, std::vector<std::string>{"openRead /bbs/jxkvsx.cfg"});
  // No tone was started, since this ending does not go through the trap; finishRun stops the
  // speaker after every run all the same.
  EXPECT_TRUE(fake.speaker.events == std::vector<std::string>{"stop"});
}

// A console window that closes with the program (a double-click) keeps a failure's message and
// the not-enough-data lines up until a key is pressed; a screen that stays never waits.
TEST_F(Run, AWindowThatClosesWithTheRunWaitsForAKeyUnderItsMessage) {
  const std::string prompt = "Press a key to close this window.\n";
  // These lines are expected on the start page only when the window closes with the run: finishRun
  // leaves the run page, and the operator would otherwise be asked for a key under an empty page.
  const std::string notEnoughData = std::string(kNotEnoughDataLines[0]) + "\n" +
                                    std::string(kNotEnoughDataLines[1]) + "\n" +
                                    std::string(kNotEnoughDataLines[2]) + "\n";
  struct Case {
    const char* name;
    std::string config;
    ScreenAfterTheRun after;
    std::string startText;
    int polls;
  };
  const std::string complete = "LOG.TXT\r\nREPORT.BBS\r\n";
  const Case cases[] = {
      {"a failure, the window closes", "NOLOG.TXT\r\nREPORT.BBS\r\n",
       ScreenAfterTheRun::closesWithTheRun, std::string(testing::kMissingFileText) + prompt, 1},
      {"a failure, the screen stays", "NOLOG.TXT\r\nREPORT.BBS\r\n", ScreenAfterTheRun::stays,
       std::string(testing::kMissingFileText), 0},
      // The key that dismissed the run page, then the one that closes the window.
      {"not enough data, the window closes", complete + "Games\r\n",
       ScreenAfterTheRun::closesWithTheRun, notEnoughData + prompt, 2},
      {"not enough data, the screen stays", complete + "Games\r\n", ScreenAfterTheRun::stays, "",
       1},
      {"a report written, the window closes", complete, ScreenAfterTheRun::closesWithTheRun, "", 0},
  };
  for (const Case& c : cases) {
    // A platform of its own for each case starts the poll count at 0 and the error text empty.
    testing::FakePlatform platform;
    platform.files.addFile("/bbs/jxkvsx.cfg", c.config);
    platform.files.addFile("/bbs/LOG.TXT", sampleLog());
    // One key per poll. With too little data and a closing window, x dismisses the run page and y
    // closes the window, 2 polls; after a trapped failure x alone closes it, 1 poll.
    platform.keyboard = ScriptedKeyboard({"x", "y"}, false);
    platform.screenAfterTheRun = c.after;
    MemoryDisplay display;
    const WholeRun summary = platform.run(display);
    EXPECT_EQ(summary.exitStatus, 0) << "case " << c.name;
    EXPECT_EQ(display.startText, c.startText) << "case " << c.name;
    EXPECT_EQ(platform.keyboard.polls, c.polls) << "case " << c.name;
    EXPECT_EQ(platform.errors.text, "") << "case " << c.name;
    // The tone is stopped only once the key has come.
    if (!platform.speaker.events.empty()) {
      EXPECT_EQ(platform.speaker.events.back(), "stop") << "case " << c.name;
    }
  }
}

// An empty third line is already a label without a search text. No key is scripted, and the run
// must still come to its end.
TEST_F(Run, NotEnoughDataEndsAtTheEndOfInput) {
  configure("LOG.TXT\r\nREPORT.BBS\r\n\r\n");
  const WholeRun summary = fake.run();
  EXPECT_TRUE(summary.notEnoughData);
  EXPECT_EQ(fake.keyboard.waitsEnded, 1);
}

// Showing the run page is the first step of the run, so a display without one fails with error 5
// before any file is touched. The trap can still report it because it writes to the start page.
TEST_F(Run, DisplayWithoutARunPage) {
  MemoryDisplay single(false);
  configure("LOG.TXT\r\nREPORT.BBS\r\n");
  const WholeRun summary = fake.run(single);
  EXPECT_EQ(summary.state.trap.errorNumber, err::illegalFunctionCall);
  EXPECT_EQ(single.startText, testing::generalMessageText(5));
  EXPECT_EQ(fake.files.log, std::vector<std::string>{}) << "the configuration is not read";
}

TEST_F(Run, CompleteRun) {
  configure("LOG.TXT\r\nREPORT.BBS\r\nDoors\r\ndoor\r\n");
  // Callers stand at indexes 0, 19, up to 285 and doors at 14, 33, up to 299: sixteen of each in
  // the first 300 lines, which agrees with the counts expected below. The total stops at 300
  // although the log has 400 lines, and linesScanned ends one above it.
  fake.files.addFile("/bbs/LOG.TXT", sampleLog(400));
  const WholeRun summary = fake.run();
  EXPECT_TRUE(summary.reportWritten);
  EXPECT_FALSE(summary.state.trap.entered);
  EXPECT_EQ(fake.screen.text, "");
  EXPECT_EQ(summary.state.lineTotal, 300);
  EXPECT_EQ(summary.state.linesScanned, 301);
  EXPECT_EQ(summary.state.gauge.gaugeStep, 51);
  EXPECT_EQ(summary.state.counters[EventId::remoteLogon], 16);
  EXPECT_EQ(summary.state.counters.searchCount[0], 16);
  const std::string report = fake.files.contents("/bbs/REPORT.BBS");
  EXPECT_EQ(report.substr(0, 9), "@CLS@@1F@");
  EXPECT_EQ(report.substr(report.size() - 2), "\r\n");
  EXPECT_TRUE(fake.speaker.events == std::vector<std::string>{"stop"});
  Page blackPage;
  for (Cell& cell : blackPage.cells) cell.colours = {15, 0};
  // The comparison covers the characters as well as the colours, so one cell left over from the
  // window or the gauge would fail it.
  EXPECT_EQ(summary.runPage, blackPage) << "the run page was cleared black once the gauge was full";
}

// A display on a window that the test resizes: refresh draws the run page again after a resize,
// as a terminal display does, noting the read of the log under way or made last (from 0).
class ResizableDisplay : public MemoryDisplay {
 public:
  // The count pass calls this through the console between blocks. The flag is cleared first, so
  // one resize is noted once, with the number of the latest read.
  void refresh() override {
    if (!resized) return;
    resized = false;
    redrawnAtRead.push_back(lastLogRead);
  }
  // Set by the test from inside the file system's read hook, as if the window changed size during
  // that read, and cleared by refresh.
  bool resized = false;
  int lastLogRead = 0;
  std::vector<int> redrawnAtRead;
};

// During a long count pass the display catches up at the next block: a window resized while
// the log's block k is read is drawn again before block k + 1 is read.
TEST_F(Run, LongCountRedrawsAResizedWindowBeforeTheNextBlock) {
  configure("LOG.TXT\r\nREPORT.BBS\r\n");
  fake.files.addFile("/bbs/LOG.TXT", sampleLog(4000));
  // The log comes to more than 170,000 bytes, so pieces of 4096 bytes make over forty reads and
  // read 30 still falls well inside the count pass.
  fake.files.readPiece = [](int) { return std::size_t{4096}; };
  ResizableDisplay display;
  int logOpens = 0;
  for (const int resizedAt : {0, 7, 30}) {
    logOpens = 0;
    display.redrawnAtRead.clear();
    fake.files.onRead = [&](const std::string& path, int call) {
      if (path != "/bbs/LOG.TXT") return;
      // Reads are numbered from 0 again each time the log is opened, so a call number of 0 marks
      // the start of a pass.
      logOpens += call == 0;
      // Only the count pass, the first of the two, is watched.
      if (logOpens != 1) return;
      display.lastLogRead = call;
      if (call == resizedAt) display.resized = true;
    };
    const WholeRun summary = fake.run(display);
    EXPECT_TRUE(summary.reportWritten);
    EXPECT_EQ(logOpens, 2);
    // A redraw that came one block late would be noted as resizedAt + 1, because the hook updates
    // lastLogRead before each new block is taken.
    EXPECT_EQ(display.redrawnAtRead, std::vector<int>{resizedAt}) << "resized at " << resizedAt;
  }
}

// One normal logoff over zero logons raises error 11 in the middle of a row. The old report has
// been replaced by then, and the new one ends right after the opening bracket, where the
// percentage would have followed.
TEST_F(Run, LogWithoutLogonsCutsTheReport) {
  configure("LOG.TXT\r\nREPORT.BBS\r\n");
  fake.files.addFile("/bbs/LOG.TXT", "a\r\nb\r\nuser signed off normally\r\nx\r\n");
  fake.files.addFile("/bbs/REPORT.BBS", "the old report");
  const WholeRun summary = fake.run();
  EXPECT_EQ(summary.state.trap.errorNumber, err::divisionByZero);
  EXPECT_EQ(fake.screen.text, testing::generalMessageText(11));
  const std::string report = fake.files.contents("/bbs/REPORT.BBS");
  const std::string cutRow = std::string("  Normal logoffs           ") + " 1 " + "      " + "(";
  // Keeps the subtraction below from wrapping round, since sizes are unsigned, and requires some
  // report text before the cut row.
  ASSERT_GT(report.size(), cutRow.size());
  EXPECT_EQ(report.substr(report.size() - cutRow.size()), cutRow);
}

TEST_F(Run, FailureAtTheEndIsToldOnStandardError) {
  configure("LOG.TXT\r\nREPORT.BBS\r\n");
  // This log has no logoff either, and the trap reports error 6 where the log with one logoff gave
  // 11.
  fake.files.addFile("/bbs/LOG.TXT", "a\r\nb\r\nc\r\n");
  fake.files.addFile("/bbs/REPORT.BBS", "");
  // The report's last buffer reaches the disk only when the end of the run closes it.
  fake.files.failOn("/bbs/REPORT.BBS", MemoryFileSystem::Operation::write, HostError::diskFull, 1);
  const WholeRun summary = fake.run();
  EXPECT_EQ(summary.state.trap.errorNumber, err::overflow);
  // The trap was already used for error 6, so the failed close in finishRun is not trapped: it is
  // kept as lateError and told on the error stream, while the screen shows only the first failure.
  EXPECT_EQ(summary.lateError, err::diskFull);
  EXPECT_EQ(fake.screen.text, testing::generalMessageText(6));
  EXPECT_EQ(fake.errors.text,
            "jxkvsx: error 61 (disk full) at the end of the run; it was not reported above\n");
  EXPECT_EQ(summary.exitStatus, 0);
}

}  // namespace
}  // namespace jxkvsx

namespace jxkvsx {
namespace {

// Interruptions that write what they are told into the file system's log, among its operations.
class LoggedInterruptions : public Interruptions {
 public:
  explicit LoggedInterruptions(MemoryFileSystem& files) : files_(files) {}
  void holdBack() override { files_.log.push_back("holdBack"); }
  void letThrough() override { files_.log.push_back("letThrough"); }

 private:
  MemoryFileSystem& files_;
};

// Returns -1 when the entry is missing, so callers must check before using the result as an
// offset.
std::ptrdiff_t firstIndex(const std::vector<std::string>& log, const std::string& entry) {
  const auto found = std::find(log.begin(), log.end(), entry);
  return found == log.end() ? -1 : found - log.begin();
}

std::ptrdiff_t lastIndex(const std::vector<std::string>& log, const std::string& entry) {
  const auto found = std::find(log.rbegin(), log.rend(), entry);
  // Turns a reverse position into a forward index: in a log of 5 entries with the match at index
  // 3, rend() - found is 4, and 4 - 1 gives 3.
  return found == log.rend() ? -1 : log.rend() - found - 1;
}

TEST_F(Run, InterruptionsWaitWhileTheReportIsOpen) {
  struct Case {
    const char* name;
    std::string log;
  };
  const Case cases[] = {
      {"a whole report", sampleLog(60)},
      {"a report cut by a zero total", "a\r\nb\r\nuser signed off normally\r\nx\r\n"},
  };
  // The object keeps a reference to the fixture's file system, so its entries land in the same log
  // as the opens and closes. The loop below clears that log but must not replace the pointer's
  // target with another object.
  fake.interruptions = std::make_unique<LoggedInterruptions>(fake.files);
  for (const Case& c : cases) {
    // Entries from the first case would otherwise be found by firstIndex in the second.
    fake.files.log.clear();
    configure("LOG.TXT\r\nREPORT.BBS\r\n");
    fake.files.addFile("/bbs/LOG.TXT", c.log);
    fake.run();
    const std::vector<std::string>& log = fake.files.log;
    const std::ptrdiff_t held = firstIndex(log, "holdBack");
    const std::ptrdiff_t opened = firstIndex(log, "openWrite /bbs/REPORT.BBS");
    const std::ptrdiff_t closed = lastIndex(log, "close /bbs/REPORT.BBS");
    // Stops the case here if there was no hold, because held is added to log.begin() further down
    // and -1 would point before the log.
    ASSERT_GE(held, 0) << "case " << c.name;
    ASSERT_GE(opened, 0) << "case " << c.name;
    EXPECT_LT(held, opened) << "case " << c.name;
    EXPECT_LT(opened, closed) << "case " << c.name;
    // Looks for the first release after the hold. A whole report is released by performRun and
    // once more by finishRun; a cut one only by finishRun, after it has closed the files. In both,
    // the first release must come after the last close.
    const auto through = std::find(log.begin() + held, log.end(), "letThrough");
    ASSERT_NE(through, log.end()) << "case " << c.name;
    EXPECT_GT(through - log.begin(), closed) << "case " << c.name;
    EXPECT_EQ(lastIndex(log, "holdBack"), held) << "case " << c.name << ": held back once";
  }
}

}  // namespace
}  // namespace jxkvsx
