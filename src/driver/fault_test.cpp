// Whole runs against a file system that fails, changes under the run or holds odd bytes, through
// the seams: the in-memory file system told to fail, and the console's page model.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <new>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "base/run_error.h"
#include "console/byte_sink.h"
#include "console/headless_display.h"
#include "console/page.h"
#include "console/speaker.h"
#include "console/text_console.h"
#include "driver/analyzer.h"
#include "testing/fakes.h"
#include "testing/memory_exhaustion.h"
#include "testing/run_pages.h"
#include "testing/samples.h"

namespace jxkvsx {
namespace {

using testing::firstLines;
using testing::generalMessageText;
using testing::kMissingFileText;
using testing::kNotEnoughDataText;
using testing::MemoryFileSystem;
using testing::sampleConfigurationWithReport;
using testing::sampleFile;

constexpr const char* kLog = "/bbs/activity.log";
constexpr const char* kReport = "/bbs/BULLETIN.BBS";
constexpr const char* kOldReport = "the old report\r\n";
constexpr std::uint8_t kGaugeStep = 178;

// A display that keeps the run page as it stood when the scan ended: the last one showing the
// gauge's "Progress" caption, before the run page is cleared for the report.
class GaugeWatchingDisplay : public testing::MemoryDisplay {
 public:
  void runPageChanged(const Page& contents) override {
    MemoryDisplay::runPageChanged(contents);
    if (contents.rowText(8).find("Progress") != std::string::npos) lastGaugePage = contents;
  }
  std::optional<Page> lastGaugePage;
};

struct Outcome {
  testing::WholeRun summary;
  std::string startText;  // what reached the operator's screen
  std::string errors;     // standard error
  std::optional<Page> gaugeAtScanEnd;
};

// One run on `fake`, whose clock gives the sample's date: the report's date line is the golden
// one.
Outcome runOn(testing::FakePlatform& fake) {
  GaugeWatchingDisplay display;
  return Outcome{fake.run(display), display.startText, fake.errors.text, display.lastGaugePage};
}

// Puts the configuration and the log in /bbs of `fake`, and an old report to be replaced;
// returns its file system.
MemoryFileSystem& withFiles(testing::FakePlatform& fake, const std::string& config,
                            const std::string& log) {
  fake.files.addFile("/bbs/jxkvsx.cfg", config);
  fake.files.addFile(kLog, log);
  fake.files.addFile(kReport, kOldReport);
  return fake.files;
}

std::string expectedMessage(int number) {
  return number == err::fileNotFound ? std::string(kMissingFileText) : generalMessageText(number);
}

bool logged(const MemoryFileSystem& files, const std::string& entry) {
  return std::find(files.log.begin(), files.log.end(), entry) != files.log.end();
}

std::size_t loggedCount(const MemoryFileSystem& files, const std::string& prefix) {
  return static_cast<std::size_t>(
      std::count_if(files.log.begin(), files.log.end(),
                    [&](const std::string& entry) { return entry.rfind(prefix, 0) == 0; }));
}

// Checks the gauge's cells on a run page: `steps` steps drawn from column 15 on, the rest of
// the track empty, and the labels lit as far as the steps have gone.
void expectGaugeCells(const Page& page, int steps, const std::string& name) {
  for (int step = 1; step <= 50; ++step) {
    const Cell& cell = page.cellAt(10, step + 14);
    if (step <= steps) {
      EXPECT_EQ(cell.character, kGaugeStep) << "case " << name << " step " << step;
      EXPECT_EQ(cell.colours, (Colours{13, 0})) << "case " << name << " step " << step;
    } else {
      EXPECT_NE(cell.character, kGaugeStep) << "case " << name << " step " << step;
    }
  }
  struct Label {
    int column;
    int litAfterStep;
  };
  for (const Label label : {Label{15, 1}, Label{38, 24}, Label{62, 49}}) {
    const Colours expected = steps >= label.litAfterStep ? Colours{7, 1} : Colours{0, 1};
    EXPECT_EQ(page.cellAt(12, label.column).colours, expected)
        << "case " << name << " label at column " << label.column;
  }
}

TEST(FaultRun, ReportOnAFullDiskKeepsTheBuffersThatReachedIt) {
  // The sample's report is 2078 bytes: four whole buffers, and 30 bytes written out at closing.
  const std::string golden = sampleFile("expected-report.bbs");
  ASSERT_GT(golden.size(), 4u * 512);
  ASSERT_LT(golden.size(), 5u * 512);
  struct Case {
    const char* name;
    HostError hostError;  // none: a short write of half the bytes
    int failingWrite;
    std::size_t bytesKept;
  };
  const Case cases[] = {
      {"no room at all", HostError::diskFull, 0, 0},
      {"room for one buffer", HostError::diskFull, 1, 512},
      {"room for two buffers", HostError::diskFull, 2, 1024},
      {"quota reached after three", HostError::quotaExceeded, 3, 1536},
      {"a short write of the third buffer", HostError::none, 2, 1024 + 256},
      {"the last bytes, written out at closing", HostError::diskFull, 4, 2048},
  };
  for (const Case& c : cases) {
    testing::FakePlatform fake;
    MemoryFileSystem& files = withFiles(fake, sampleFile("jxkvsx.cfg"), sampleFile("activity.log"));
    files.failOn(kReport, MemoryFileSystem::Operation::write, c.hostError, c.failingWrite);
    const Outcome outcome = runOn(fake);
    EXPECT_EQ(outcome.summary.exitStatus, 0) << "case " << c.name;
    EXPECT_EQ(outcome.summary.state.trap.errorNumber, err::diskFull) << "case " << c.name;
    EXPECT_EQ(outcome.startText, generalMessageText(61)) << "case " << c.name;
    EXPECT_FALSE(outcome.summary.reportWritten) << "case " << c.name;
    EXPECT_EQ(outcome.summary.lateError, 0) << "case " << c.name;
    EXPECT_EQ(outcome.errors, "") << "case " << c.name;
    EXPECT_EQ(files.contents(kReport), golden.substr(0, c.bytesKept)) << "case " << c.name;
    // Nothing is written after the failing write, and the report is closed once.
    EXPECT_EQ(loggedCount(files, std::string("write ") + kReport),
              static_cast<std::size_t>(c.failingWrite + 1))
        << "case " << c.name;
    EXPECT_EQ(loggedCount(files, std::string("close ") + kReport), 1u) << "case " << c.name;
  }
}

TEST(FaultRun, UnreadableLog) {
  // How many reads the count pass makes of the sample log, so that a failure can be put on the
  // scan pass's first read.
  int countPassReads = 0;
  {
    testing::FakePlatform fake;
    MemoryFileSystem& files = withFiles(fake, sampleFile("jxkvsx.cfg"), sampleFile("activity.log"));
    ASSERT_TRUE(runOn(fake).summary.reportWritten);
    const auto firstOpen =
        std::find(files.log.begin(), files.log.end(), "openRead /bbs/activity.log");
    const auto secondOpen = std::find(firstOpen + 1, files.log.end(), "openRead /bbs/activity.log");
    ASSERT_NE(secondOpen, files.log.end());
    countPassReads = static_cast<int>(std::count(firstOpen, secondOpen, "read /bbs/activity.log"));
    ASSERT_GE(countPassReads, 1);
  }
  struct Case {
    const char* name;
    MemoryFileSystem::Operation operation;
    HostError hostError;
    int afterCalls;
    int error;
    bool inTheScan;
  };
  using Op = MemoryFileSystem::Operation;
  const Case cases[] = {
      {"count pass: open refused", Op::openRead, HostError::accessDenied, 0,
       err::pathFileAccessError, false},
      {"count pass: locked by another program", Op::openRead, HostError::inUse, 0,
       err::permissionDenied, false},
      {"count pass: open meets a bad sector", Op::openRead, HostError::ioError, 0,
       err::deviceIoError, false},
      {"count pass: read meets a bad sector", Op::read, HostError::ioError, 0, err::deviceIoError,
       false},
      {"scan pass: open refused", Op::openRead, HostError::accessDenied, 1,
       err::pathFileAccessError, true},
      {"scan pass: read meets a bad sector", Op::read, HostError::ioError, countPassReads,
       err::deviceIoError, true},
  };
  for (const Case& c : cases) {
    testing::FakePlatform fake;
    MemoryFileSystem& files = withFiles(fake, sampleFile("jxkvsx.cfg"), sampleFile("activity.log"));
    files.failOn(kLog, c.operation, c.hostError, c.afterCalls);
    const Outcome outcome = runOn(fake);
    EXPECT_EQ(outcome.summary.exitStatus, 0) << "case " << c.name;
    EXPECT_EQ(outcome.summary.state.trap.errorNumber, c.error) << "case " << c.name;
    EXPECT_EQ(outcome.startText, expectedMessage(c.error)) << "case " << c.name;
    EXPECT_FALSE(outcome.summary.reportWritten) << "case " << c.name;
    EXPECT_EQ(files.contents(kReport), kOldReport) << "case " << c.name;
    EXPECT_EQ(loggedCount(files, "openWrite"), 0u) << "case " << c.name;
    EXPECT_EQ(outcome.summary.state.linesScanned, 0) << "case " << c.name;
    // The trap leaves the run page as the failure found it: the window still gathering data,
    // or the gauge prepared with no step drawn.
    EXPECT_EQ(outcome.summary.runPage,
              c.inTheScan ? testing::gaugeRunPage(300, 0) : testing::analysisWindowRunPage())
        << "case " << c.name;
  }
}

TEST(FaultRun, LogChangedBetweenThePasses) {
  const std::string sample = sampleFile("activity.log");
  struct Case {
    const char* name;
    std::string countedLog;  // the log as the count pass reads it
    // The change; made when the scan opens the log, or just before for a log that vanishes.
    std::function<void(MemoryFileSystem&)> change;
    bool beforeTheScanOpens;
    int error;
    int lineTotal;
    int linesScanned;
    int stepsDrawn;
    std::string referenceLog = {};  // a log whose run gives the same report, when one is written
  };
  const Case cases[] = {
      {"vanished", sample, [](MemoryFileSystem& f) { f.remove(kLog); }, true, err::fileNotFound,
       300, 0, 0, ""},
      {"shrunk to 150 lines", sample,
       [&](MemoryFileSystem& f) { f.mutableContents(kLog) = firstLines(sample, 150); }, false, 0,
       300, 150, 25, firstLines(sample, 151)},
      {"emptied", sample, [](MemoryFileSystem& f) { f.mutableContents(kLog).clear(); }, false,
       err::overflow, 300, 0, 0, ""},
      {"grown from 100 lines to the whole sample", firstLines(sample, 100),
       [&](MemoryFileSystem& f) { f.mutableContents(kLog) = sample; }, false, 0, 98, 99, 50,
       firstLines(sample, 100)},
  };
  for (const Case& c : cases) {
    testing::FakePlatform fake;
    MemoryFileSystem& files = withFiles(fake, sampleFile("jxkvsx.cfg"), c.countedLog);
    files.onRead = [&](const std::string& path, int readCall) {
      if (path != kLog || readCall != 0) return;
      const std::size_t opens = loggedCount(files, std::string("openRead ") + kLog);
      // The count pass's handle keeps the bytes it opened, as an open descriptor does.
      if (opens == (c.beforeTheScanOpens ? 1u : 2u)) c.change(files);
    };
    const Outcome outcome = runOn(fake);
    const RunState& state = outcome.summary.state;
    EXPECT_EQ(outcome.summary.exitStatus, 0) << "case " << c.name;
    EXPECT_EQ(state.trap.errorNumber, c.error) << "case " << c.name;
    EXPECT_EQ(outcome.startText, c.error == 0 ? "" : expectedMessage(c.error)) << "case " << c.name;
    EXPECT_EQ(state.lineTotal, c.lineTotal) << "case " << c.name;
    EXPECT_EQ(state.linesScanned, c.linesScanned) << "case " << c.name;
    ASSERT_TRUE(outcome.gaugeAtScanEnd.has_value()) << "case " << c.name;
    // Its cells, that is: the page is kept as the last cell was written, before the cursor moved.
    const Page expectedGauge = testing::gaugeRunPage(c.lineTotal, c.linesScanned);
    EXPECT_EQ(outcome.gaugeAtScanEnd->toString(), expectedGauge.toString()) << "case " << c.name;
    EXPECT_TRUE(outcome.gaugeAtScanEnd->cells == expectedGauge.cells) << "case " << c.name;
    expectGaugeCells(*outcome.gaugeAtScanEnd, c.stepsDrawn, c.name);
    EXPECT_EQ(state.gauge.gaugeStep, c.stepsDrawn + 1) << "case " << c.name;
    const std::string report = files.contents(kReport);
    if (!c.referenceLog.empty()) {
      testing::FakePlatform referencePlatform;
      MemoryFileSystem& reference =
          withFiles(referencePlatform, sampleFile("jxkvsx.cfg"), c.referenceLog);
      ASSERT_TRUE(runOn(referencePlatform).summary.reportWritten) << "case " << c.name;
      EXPECT_TRUE(outcome.summary.reportWritten) << "case " << c.name;
      EXPECT_EQ(report, reference.contents(kReport)) << "case " << c.name;
    } else if (c.error == err::overflow) {
      // Nothing scanned, no logon: the report ends at the first figure over a zero total.
      const std::string cutRow = std::string("  Normal logoffs           ") + " 0 " + "      (";
      ASSERT_GE(report.size(), cutRow.size()) << "case " << c.name;
      EXPECT_EQ(report.substr(report.size() - cutRow.size()), cutRow) << "case " << c.name;
    } else {
      EXPECT_EQ(report, kOldReport) << "case " << c.name;
    }
  }
}

// Interruptions that do something of the test's when the run holds them back: just before the
// report is opened.
class BeforeTheReport : public Interruptions {
 public:
  explicit BeforeTheReport(std::function<void()> action) : action_(std::move(action)) {}
  void holdBack() override {
    if (action_) action_();
    action_ = nullptr;
  }
  void letThrough() override {}

 private:
  std::function<void()> action_;
};

// Puts another file with the same bytes in the place of `path`, as an editor's save or a log
// rotation does: the name stays, the file is a new one.
void replaceByACopy(MemoryFileSystem& files, const std::string& path) {
  const std::string bytes = files.contents(path);
  files.remove(path);
  files.addFile(path, bytes);
}

TEST(FaultRun, TheReportNeverReplacesAnInputPutBackDuringTheRun) {
  constexpr const char* kConfig = "/bbs/jxkvsx.cfg";
  enum class When { beforeTheCount, betweenThePasses, beforeTheReport };
  struct Case {
    const char* name;
    std::string reportPath;
    const char* replaced;
    When when;
  };
  const Case cases[] = {
      // The configuration is read and closed, the welcome screen shown; then it is saved again.
      {"the configuration saved again before the count", "jxkvsx.cfg", kConfig,
       When::beforeTheCount},
      {"the configuration saved again before the report", "JXKVSX.CFG", kConfig,
       When::beforeTheReport},
      {"the log begun again between the passes", "activity.log", kLog, When::betweenThePasses},
      {"the log begun again before the report", "ACTIVITY.LOG", kLog, When::beforeTheReport},
      {"the log begun again before the count", "Activity.Log", kLog, When::beforeTheCount},
  };
  for (const Case& c : cases) {
    testing::FakePlatform fake;
    MemoryFileSystem& files =
        withFiles(fake, sampleConfigurationWithReport(c.reportPath), sampleFile("activity.log"));
    const auto replace = [&files, &c] { replaceByACopy(files, c.replaced); };
    switch (c.when) {
      case When::beforeTheCount:
        files.beforeCall(kLog, MemoryFileSystem::Operation::openRead, 0, replace);
        break;
      case When::betweenThePasses:
        files.beforeCall(kLog, MemoryFileSystem::Operation::openRead, 1, replace);
        break;
      case When::beforeTheReport:
        fake.interruptions = std::make_unique<BeforeTheReport>(replace);
        break;
    }
    const std::string config = files.contents(kConfig);
    const std::string log = files.contents(kLog);
    const Outcome outcome = runOn(fake);
    EXPECT_EQ(outcome.summary.state.trap.errorNumber, err::pathFileAccessError)
        << "case " << c.name;
    EXPECT_EQ(outcome.startText, generalMessageText(75)) << "case " << c.name;
    EXPECT_FALSE(outcome.summary.reportWritten) << "case " << c.name;
    EXPECT_EQ(outcome.summary.state.linesScanned, 301) << "case " << c.name;
    EXPECT_EQ(files.contents(kConfig), config) << "case " << c.name;
    EXPECT_EQ(files.contents(kLog), log) << "case " << c.name;
    EXPECT_EQ(files.contents(kReport), kOldReport) << "case " << c.name;
    EXPECT_EQ(loggedCount(files, "openWrite"), 0u) << "case " << c.name;
  }
}

TEST(FaultRun, ALogRotatedAwayBeforeTheReportProtectsNothing) {
  struct Case {
    const char* name;
    std::string reportPath;
    const char* written;
  };
  const Case cases[] = {
      {"the report beside it", "BULLETIN.BBS", kReport},
      // Nothing is left at the log's path to protect: the report is a new file there, named
      // as written.
      {"the report at the log's path", "ACTIVITY.LOG", "/bbs/ACTIVITY.LOG"},
  };
  for (const Case& c : cases) {
    testing::FakePlatform fake;
    MemoryFileSystem& files =
        withFiles(fake, sampleConfigurationWithReport(c.reportPath), sampleFile("activity.log"));
    fake.interruptions = std::make_unique<BeforeTheReport>([&files] { files.remove(kLog); });
    const Outcome outcome = runOn(fake);
    EXPECT_TRUE(outcome.summary.reportWritten) << "case " << c.name;
    EXPECT_EQ(outcome.startText, "") << "case " << c.name;
    EXPECT_EQ(files.contents(c.written), sampleFile("expected-report.bbs")) << "case " << c.name;
  }
}

TEST(FaultRun, MemoryExhaustedAnywhereIsError14) {
  const std::string golden = sampleFile("expected-report.bbs");
  struct Case {
    const char* name;
    const char* path;
    MemoryFileSystem::Operation operation;
    int call;
    std::string reportAfter;
  };
  using Op = MemoryFileSystem::Operation;
  const Case cases[] = {
      {"reading the configuration", "/bbs/jxkvsx.cfg", Op::read, 0, kOldReport},
      {"opening the log for the count", kLog, Op::openRead, 0, kOldReport},
      {"opening the log for the scan", kLog, Op::openRead, 1, kOldReport},
      {"looking for the report", kReport, Op::status, 0, kOldReport},
      {"opening the report", kReport, Op::openWrite, 0, kOldReport},
      {"writing the report's second buffer", kReport, Op::write, 1, golden.substr(0, 512)},
  };
  for (const Case& c : cases) {
    testing::FakePlatform fake;
    MemoryFileSystem& files = withFiles(fake, sampleFile("jxkvsx.cfg"), sampleFile("activity.log"));
    files.beforeCall(c.path, c.operation, c.call, [] { throw std::bad_alloc(); });
    const Outcome outcome = runOn(fake);
    EXPECT_EQ(outcome.summary.state.trap.errorNumber, err::outOfStringSpace) << "case " << c.name;
    EXPECT_EQ(outcome.startText, generalMessageText(14)) << "case " << c.name;
    EXPECT_EQ(outcome.errors, "") << "case " << c.name;
    EXPECT_EQ(outcome.summary.lateError, 0) << "case " << c.name;
    EXPECT_FALSE(outcome.summary.reportWritten) << "case " << c.name;
    EXPECT_EQ(files.contents(kReport), c.reportAfter) << "case " << c.name;
    EXPECT_EQ(files.contents(kLog), sampleFile("activity.log")) << "case " << c.name;
  }
}

// A sink of fixed room, which takes bytes without asking for memory.
class FixedSink : public ByteSink {
 public:
  void write(std::string_view bytes) override {
    const std::size_t take = std::min(bytes.size(), sizeof bytes_ - size_);
    std::copy_n(bytes.data(), take, bytes_ + size_);
    size_ += take;
  }
  std::string text() const { return std::string(bytes_, size_); }

 private:
  char bytes_[1024] = {};
  std::size_t size_ = 0;
};

class QuietSpeaker : public Speaker {
 public:
  void startTone(int, int) override { ++tones; }
  void stopTone() override {}
  int tones = 0;
};

// The operator's screen with no terminal, over a fixed sink; when told to, memory runs out as
// the trap's message is written.
class ExhaustingDisplay : public HeadlessDisplay {
 public:
  explicit ExhaustingDisplay(ByteSink& sink) : HeadlessDisplay(sink) {}
  void startPageText(std::string_view text, Colours colours, bool coloursSet) override {
    if (exhaustAtMessage) {
      testing::exhaustMemory();
      throw std::bad_alloc();
    }
    HeadlessDisplay::startPageText(text, colours, coloursSet);
  }
  bool exhaustAtMessage = false;
};

// What a run whose memory runs out for good shows: memory is exhausted from the first failure to
// the end of the run, so the trap and the end of the run must make do without it.
struct ExhaustedRun {
  RunOutcome outcome;
  bool trapEntered = false;
  int trapped = 0;
  std::string screen;
  std::string errors;
  int tones = 0;
  int refusedAllocations = 0;
};

ExhaustedRun runUntilMemoryRunsOut(MemoryFileSystem& files, bool exhaustAtMessage) {
  FixedSink screen;
  FixedSink errors;
  ExhaustingDisplay display(screen);
  display.exhaustAtMessage = exhaustAtMessage;
  testing::ScriptedKeyboard keyboard({}, true);
  testing::FakeClock clock;
  QuietSpeaker speaker;
  const DriveTable drives = testing::fakeDrives();
  Platform platform{files, display, keyboard, clock, speaker, errors, drives};
  TextConsole console(display);
  RunState state;
  ExhaustedRun run;
  run.outcome = runAnalyzer(platform, console, state);
  run.refusedAllocations = testing::refusedAllocations();
  testing::endMemoryExhaustion();
  run.trapEntered = state.trap.entered;
  run.trapped = state.trap.errorNumber;
  run.screen = screen.text();
  run.errors = errors.text();
  run.tones = speaker.tones;
  return run;
}

TEST(FaultRun, TheTrapReportsExhaustedMemoryWithoutAskingForMore) {
  testing::FakePlatform fake;
  MemoryFileSystem& files = withFiles(fake, sampleFile("jxkvsx.cfg"), sampleFile("activity.log"));
  files.beforeCall(kLog, MemoryFileSystem::Operation::openRead, 0, [] {
    testing::exhaustMemory();
    throw std::bad_alloc();
  });
  const ExhaustedRun run = runUntilMemoryRunsOut(files, false);
  EXPECT_EQ(run.trapped, err::outOfStringSpace);
  EXPECT_EQ(run.screen, generalMessageText(14));
  EXPECT_EQ(run.tones, 1);
  EXPECT_EQ(run.outcome.lateError, 0);
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.refusedAllocations, 0) << "the trap or the end of the run asked for memory";
}

TEST(FaultRun, MemoryExhaustedInsideTheTrapIsToldWithoutAskingForMore) {
  struct Case {
    const char* name;
    bool withConfiguration;  // without it the trap has error 53 to report; with it, 14
  };
  for (const Case c : {Case{"error 53", false}, Case{"error 14", true}}) {
    testing::FakePlatform fake;
    MemoryFileSystem& files = fake.files;
    if (c.withConfiguration) {
      withFiles(fake, sampleFile("jxkvsx.cfg"), sampleFile("activity.log"));
      files.beforeCall(kLog, MemoryFileSystem::Operation::openRead, 0,
                       [] { throw std::bad_alloc(); });
    }
    const ExhaustedRun run = runUntilMemoryRunsOut(files, true);
    EXPECT_TRUE(run.trapEntered) << "case " << c.name;
    EXPECT_EQ(run.trapped, c.withConfiguration ? err::outOfStringSpace : err::fileNotFound)
        << "case " << c.name;
    EXPECT_EQ(run.screen, "") << "case " << c.name;
    EXPECT_EQ(run.outcome.lateError, err::outOfStringSpace) << "case " << c.name;
    EXPECT_EQ(run.outcome.exitStatus, 0) << "case " << c.name;
    EXPECT_EQ(run.errors,
              "jxkvsx: error 14 (out of string space) at the end of the run; it was not reported "
              "above\n")
        << "case " << c.name;
    EXPECT_EQ(run.refusedAllocations, 0) << "case " << c.name;
  }
}

// Bytes that no phrase or search text holds: control bytes (LF among them, but no CR, NUL or
// Ctrl-Z) and the bytes from 7Fh up.
std::string garbage(std::mt19937& random, std::size_t size) {
  std::string bytes;
  while (bytes.size() < size) {
    const auto byte = static_cast<unsigned char>(random() % 256);
    if ((byte >= 0x20 && byte < 0x7f) || byte == 0 || byte == '\r' || byte == 0x1a) continue;
    bytes.push_back(static_cast<char>(byte));
  }
  return bytes;
}

std::string withGarbageBeforeEachLine(const std::string& text) {
  std::mt19937 random(1993);
  std::string out;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    const std::size_t next = end == std::string::npos ? text.size() : end + 2;
    out += garbage(random, 1 + random() % 24) + text.substr(start, next - start);
    start = next;
  }
  return out;
}

std::string withNulAfterEveryByte(const std::string& text) {
  std::string out;
  for (char c : text) {
    out.push_back(c);
    out.push_back('\0');
  }
  return out;
}

std::string everyByteValue() {
  std::string bytes;
  for (int value = 0; value < 256; ++value) bytes.push_back(static_cast<char>(value));
  return bytes;
}

std::string withLfLineEnds(std::string text) {
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) {
    text.erase(at, 1);
  }
  return text;
}

// The sample log with one line put in after its second line.
std::string sampleLogWithThirdLine(const std::string& line) {
  const std::string sample = sampleFile("activity.log");
  const std::string head = firstLines(sample, 2);
  return head + line + "\r\n" + sample.substr(head.size());
}

TEST(FaultRun, OddBytesInTheConfigurationOrTheLog) {
  const std::string config = sampleFile("jxkvsx.cfg");
  const std::string log = sampleFile("activity.log");
  const std::string paths = "ACTIVITY.LOG\r\nBULLETIN.BBS\r\n";
  const std::string labelStart = "Game door (Starlanes)";
  const std::string longestLabel = labelStart + std::string(32766 - labelStart.size(), 'y');
  // The one download of the line stands at its very end, with one byte after the phrase.
  const std::string longestLogLine = std::string(32766 - 12, 'x') + "downloaded x";
  const std::string line101 = log.substr(firstLines(log, 100).size());
  constexpr int kNotEnoughData = -1;
  struct Case {
    const char* name;
    std::string config;
    std::string log;
    int outcome;  // 0 a report, kNotEnoughData, or the error number trapped
    bool logOpened;
    // For a report: a configuration and a log (empty: the case's own) whose run gives it.
    std::string referenceConfig = {};
    std::string referenceLog = {};
  };
  const Case cases[] = {
      // Line 1 holds bytes 01h to 0Ch, line 2 bytes 0Eh to 19h; the Ctrl-Z ends the file.
      {"configuration: every byte value in order", everyByteValue(), log, err::badFileName, false},
      {"configuration: a label of 32,766 bytes", paths + longestLabel + "\r\nstarlanes\r\n", log, 0,
       true, paths + longestLabel.substr(0, 23) + "\r\nstarlanes\r\n"},
      {"configuration: a label of 32,767 bytes", paths + longestLabel + "y\r\nstarlanes\r\n", log,
       err::illegalFunctionCall, false},
      {"configuration: LF line ends", withLfLineEnds(config), log, err::inputPastEnd, false},
      {"configuration: Ctrl-Z inside the first search text",
       paths + "Game door (Starlanes)\r\nstar\x1alanes\r\nUploads\r\nUPLOADED\r\n", log, 0, true,
       paths + "Game door (Starlanes)\r\nstar\r\n"},
      // Each line after the first starts with the LF of the line end before it, so the report
      // path holds a control byte; the eight lines read, the NUL left after the last is not.
      {"configuration: a NUL after every byte", withNulAfterEveryByte(config), log,
       err::badFileName, true},
      // The NUL after the second line end is a third line, a label without a search text.
      {"configuration of two lines: a NUL after every byte", withNulAfterEveryByte(paths), log,
       kNotEnoughData, false},
      {"log: every byte value, over and over", config,
       [] {
         std::string bytes;
         for (int i = 0; i < 100; ++i) bytes += everyByteValue();
         return bytes;
       }(),
       err::inputPastEnd, true},
      {"log: binary garbage before every line", config, withGarbageBeforeEachLine(log), 0, true,
       config, log},
      {"log: a line of 32,766 bytes", config, sampleLogWithThirdLine(longestLogLine), 0, true,
       config, sampleLogWithThirdLine("downloaded x")},
      {"log: a line of 32,767 bytes", config, sampleLogWithThirdLine("x" + longestLogLine),
       err::illegalFunctionCall, true},
      {"log: Ctrl-Z inside line 101", config,
       firstLines(log, 100) + line101.substr(0, 20) + "\x1a" + line101.substr(20), 0, true, config,
       firstLines(log, 101)},
      // A NUL after the last line end is one more line: 61 lines, as many as the reference.
      {"log: a NUL after every byte", config, withNulAfterEveryByte(firstLines(log, 60)), 0, true,
       config, firstLines(log, 61)},
  };
  for (const Case& c : cases) {
    testing::FakePlatform fake;
    MemoryFileSystem& files = withFiles(fake, c.config, c.log);
    const Outcome outcome = runOn(fake);
    const testing::WholeRun& summary = outcome.summary;
    EXPECT_EQ(summary.exitStatus, 0) << "case " << c.name;
    EXPECT_EQ(summary.notEnoughData, c.outcome == kNotEnoughData) << "case " << c.name;
    EXPECT_EQ(summary.state.trap.errorNumber, std::max(c.outcome, 0)) << "case " << c.name;
    // With the input at its end, no key dismisses the not-enough-data lines: they stay on the
    // operator's screen.
    const std::string startText = c.outcome == kNotEnoughData ? std::string(kNotEnoughDataText)
                                  : c.outcome > 0             ? expectedMessage(c.outcome)
                                                              : "";
    EXPECT_EQ(outcome.startText, startText) << "case " << c.name;
    EXPECT_EQ(logged(files, std::string("openRead ") + kLog), c.logOpened) << "case " << c.name;
    EXPECT_EQ(files.contents(kLog), c.log) << "case " << c.name << ": the log is only read";
    if (c.outcome == kNotEnoughData) {
      EXPECT_EQ(summary.runPage.rowText(3).substr(0, 6), "versa.") << "case " << c.name;
    }
    if (c.outcome != 0) {
      EXPECT_FALSE(summary.reportWritten) << "case " << c.name;
      EXPECT_EQ(files.contents(kReport), kOldReport) << "case " << c.name;
      continue;
    }
    testing::FakePlatform referencePlatform;
    MemoryFileSystem& reference =
        withFiles(referencePlatform, c.referenceConfig.empty() ? c.config : c.referenceConfig,
                  c.referenceLog.empty() ? c.log : c.referenceLog);
    const Outcome expected = runOn(referencePlatform);
    ASSERT_TRUE(expected.summary.reportWritten) << "case " << c.name;
    EXPECT_TRUE(summary.reportWritten) << "case " << c.name;
    EXPECT_EQ(summary.state.lineTotal, expected.summary.state.lineTotal) << "case " << c.name;
    EXPECT_EQ(summary.state.linesScanned, expected.summary.state.linesScanned) << "case " << c.name;
    EXPECT_EQ(files.contents(kReport), reference.contents(kReport)) << "case " << c.name;
  }
}

}  // namespace
}  // namespace jxkvsx
