#include "analysis/log_scanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "base/run_error.h"
#include "testing/fakes.h"
#include "testing/line_model.h"

namespace jxkvsx {
namespace {

using testing::MemoryFileSystem;

std::string logOf(int lines, const std::string& text = "user DOWNLOADED file.zip") {
  std::string log;
  for (int i = 1; i <= lines; ++i) log += text + " " + std::to_string(i) + "\r\n";
  return log;
}

struct Pass {
  int lineTotal = 0;
  int linesScanned = 0;
  EventCounters counters;
  std::vector<int> observed;
  int error = 0;
};

// A configuration that names the test log.
AnalyzerConfig configForLog() {
  AnalyzerConfig config;
  config.logPath = "LOG.TXT";
  return config;
}

Pass runPasses(MemoryFileSystem& files, const AnalyzerConfig& config = configForLog()) {
  TextFile file(files, testing::fakeDrives());
  Pass pass;
  try {
    pass.lineTotal = countLogLines(file, config.logPath, nullptr);
    const ScanResult scan = scanLog(file, config, static_cast<std::int16_t>(pass.lineTotal),
                                    [&](std::int16_t n) { pass.observed.push_back(n); });
    pass.counters = scan.counters;
    pass.linesScanned = scan.linesScanned;
    EXPECT_FALSE(file.isOpen());
  } catch (const RunError& error) {
    pass.error = error.number();
  }
  return pass;
}

TEST(LogPasses, WhichLinesAreCountedAndScanned) {
  struct Case {
    int lines;
    int lineTotal;
    int scanned;
  };
  const Case cases[] = {{3, 1, 2},       {4, 2, 3},       {52, 50, 51},
                        {302, 300, 301}, {303, 300, 301}, {5000, 300, 301}};
  for (const Case& c : cases) {
    MemoryFileSystem files;
    files.addFile("/LOG.TXT", logOf(c.lines));
    const Pass pass = runPasses(files);
    EXPECT_EQ(pass.error, 0) << "case " << c.lines;
    EXPECT_EQ(pass.lineTotal, c.lineTotal) << "case " << c.lines;
    EXPECT_EQ(pass.linesScanned, c.scanned) << "case " << c.lines;
    EXPECT_EQ(pass.counters[EventId::download], c.scanned) << "case " << c.lines;
    EXPECT_EQ(pass.observed.size(), static_cast<std::size_t>(c.scanned)) << "case " << c.lines;
    EXPECT_EQ(pass.observed.back(), c.scanned) << "case " << c.lines;
  }
  // Only the last line of a 3-line log has the phrase: it is counted but never examined.
  MemoryFileSystem files;
  files.addFile("/LOG.TXT", "a\r\nb\r\nuser DOWNLOADED x\r\n");
  EXPECT_EQ(runPasses(files).counters[EventId::download], 0);
}

TEST(LogPasses, ShortLogsReadPastTheEnd) {
  for (const std::string& log : {std::string(), std::string("one\r\n"),
                                 std::string("one\r\ntwo\r\n"), std::string("a\nb\nc\nd\n")}) {
    MemoryFileSystem files;
    files.addFile("/LOG.TXT", log);
    EXPECT_EQ(runPasses(files).error, err::inputPastEnd) << "log " << log;
  }
  MemoryFileSystem none;
  EXPECT_EQ(runPasses(none).error, err::fileNotFound);
}

TEST(LogPasses, ScanEndsEarlyWhenTheLogShrinks) {
  MemoryFileSystem files;
  files.addFile("/LOG.TXT", logOf(100));
  TextFile file(files, testing::fakeDrives());
  const std::int16_t lineTotal = countLogLines(file, "LOG.TXT", nullptr);
  files.mutableContents("/LOG.TXT") = logOf(40);
  const ScanResult scan = scanLog(file, configForLog(), lineTotal, nullptr);
  EXPECT_EQ(lineTotal, 98);
  EXPECT_EQ(scan.linesScanned, 40);
  EXPECT_EQ(scan.counters[EventId::download], 40);
}

// The count pass's line total, or the error that ended it, with the host's reads in pieces of
// at most `piece` bytes (none when 0).
testing::ModelCount countedTotal(const std::string& log, std::size_t piece) {
  MemoryFileSystem files;
  files.addFile("/LOG.TXT", log);
  if (piece != 0) files.readPiece = [piece](int) { return piece; };
  TextFile file(files, testing::fakeDrives());
  try {
    return {static_cast<std::uint64_t>(countLogLines(file, "LOG.TXT", nullptr)), 0};
  } catch (const RunError& error) {
    return {0, error.number()};
  }
}

// The count pass gives what its rules give, read a byte at a time (two lines read, then a
// line and an end test until the end), capped at 300, on the hard cases of the line rules and
// on random logs.
TEST(LogPasses, CountPassFollowsTheLineRules) {
  auto expectedTotal = [](const std::string& log) {
    testing::ModelCount model = testing::modelCountPass(log);
    model.count = std::min<std::uint64_t>(model.count, kLineTotalCap);
    return model;
  };
  for (const testing::LineInput& input : testing::trickyLineInputs()) {
    const testing::ModelCount expected = expectedTotal(input.bytes);
    for (const std::size_t piece : {std::size_t{0}, std::size_t{64}, std::size_t{4103}}) {
      EXPECT_EQ(countedTotal(input.bytes, piece), expected)
          << input.name << ", pieces of " << piece;
    }
  }
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    const bool longLines = round % 30 == 0;
    const std::string log = testing::randomLineBytes(
        random, longLines ? 100000 : random() % (round % 2 == 0 ? 40 : 3000), longLines);
    EXPECT_EQ(countedTotal(log, 1 + random() % 500), expectedTotal(log)) << "round " << round;
  }
  // Over the cap, with lines of every kind but those that end the file.
  std::string log;
  while (log.size() < 20000) {
    std::string line = testing::randomLineBytes(random, 50);
    std::replace(line.begin(), line.end(), '\x1a', 'z');
    log += line + "\r\n";
  }
  EXPECT_EQ(countedTotal(log, 0), expectedTotal(log));
  EXPECT_EQ(expectedTotal(log).count, 300u);
}

// The count pass hands over between blocks: once after each read of the log that brought
// bytes, before the next read.
TEST(LogPasses, CountPassCallsItsObserverAfterEachBlock) {
  MemoryFileSystem files;
  files.addFile("/LOG.TXT", logOf(1000));
  files.readPiece = [](int call) { return std::size_t{1000} + static_cast<std::size_t>(call); };
  std::string events;
  files.onRead = [&](const std::string&, int) { events += 'r'; };
  TextFile file(files, testing::fakeDrives());
  EXPECT_EQ(countLogLines(file, "LOG.TXT", [&] { events += 'b'; }), 300);
  // Every read but the last, which finds the end of the file, is followed by its block.
  std::string expected;
  for (std::size_t read = 0, delivered = 0; delivered < logOf(1000).size(); ++read) {
    expected += "rb";
    delivered += 1000 + read;
  }
  EXPECT_EQ(events, expected + "r");
}

}  // namespace
}  // namespace jxkvsx
