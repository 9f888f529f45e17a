#include "analysis/log_scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/run_error.h"
#include "testing/fakes.h"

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
  TextFile file(files);
  Pass pass;
  try {
    pass.lineTotal = countLogLines(file, config.logPath);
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
  TextFile file(files);
  const std::int16_t lineTotal = countLogLines(file, "LOG.TXT");
  files.mutableContents("/LOG.TXT") = logOf(40);
  const ScanResult scan = scanLog(file, configForLog(), lineTotal, nullptr);
  EXPECT_EQ(lineTotal, 98);
  EXPECT_EQ(scan.linesScanned, 40);
  EXPECT_EQ(scan.counters[EventId::download], 40);
}

}  // namespace
}  // namespace jxkvsx
