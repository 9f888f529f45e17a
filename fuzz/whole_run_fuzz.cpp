// A whole run over an arbitrary configuration and log, on the in-memory file system and display
// only. Every run must end in exactly one of the allowed outcomes:
//   - the not-enough-data screen, no file written, its lines left on the operator's screen
//     (the fake keyboard's input has ended, so no key can dismiss them);
//   - a complete report, the same as the report writer gives for the run's counts;
//   - a report cut right after a "(" by a zero total (error 6 or 11 as the row's count says),
//     a prefix of what the same counts give when no total is zero;
//   - the trap before any report was opened, with every file as it was;
// and the trap's message must match its error number.

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include <fuzzer/FuzzedDataProvider.h>

#include "base/run_error.h"
#include "driver/analyzer.h"
#include "report/number_text.h"
#include "report/report_writer.h"
#include "testing/fakes.h"

namespace {

using jxkvsx::testing::MemoryFileSystem;

void check(bool condition) {
  if (!condition) std::abort();
}

std::string trapMessage(int number) {
  if (number == jxkvsx::err::fileNotFound) return std::string(jxkvsx::kMissingFileMessage) + "\n";
  return std::string(jxkvsx::kGeneralMessageStart) +
         jxkvsx::integerItem(static_cast<std::int16_t>(number)) + "\n" +
         std::string(jxkvsx::kGeneralMessageEnd) + "\n";
}

// The report the writer gives for these counts and totals, on a file of its own.
std::string rendered(const jxkvsx::testing::WholeRun& summary, const jxkvsx::ReportTotals& totals) {
  MemoryFileSystem files;
  jxkvsx::TextFile file(files);
  file.openForOutput("R");
  jxkvsx::testing::FakeClock clock;
  const jxkvsx::AnalyzerConfig& config = summary.state.config;
  jxkvsx::writeReportLines(file, config, summary.state.counters, totals, clock);
  file.close();
  return files.contents("/R");
}

// The report without its date line (the sixth), which depends on the clock.
std::pair<std::string, std::string> aroundDateLine(const std::string& report) {
  std::size_t start = 0;
  for (int line = 0; line < 5; ++line) start = report.find("\r\n", start) + 2;
  const std::size_t end = report.find("\r\n", start) + 2;
  check(start >= 2 && end >= 2 && end <= report.size());
  return {report.substr(0, start), report.substr(end)};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  jxkvsx::testing::FakePlatform fake;
  MemoryFileSystem& files = fake.files;
  files.addFile("/bbs/jxkvsx.cfg", input.ConsumeRandomLengthString(400));
  files.addFile("/bbs/OLD.BBS", "an earlier report");
  files.addFile("/bbs/RO.BBS", "read-only", 0444);
  files.addDirectory("/bbs/SUB");
  files.addNode("/bbs/FIFO", jxkvsx::FileKind::fifo);
  files.addFile("/bbs/activity.log", input.ConsumeRemainingBytesAsString());
  const std::map<std::string, std::string> before = {
      {"/bbs/jxkvsx.cfg", files.contents("/bbs/jxkvsx.cfg")},
      {"/bbs/OLD.BBS", files.contents("/bbs/OLD.BBS")},
      {"/bbs/RO.BBS", files.contents("/bbs/RO.BBS")},
      {"/bbs/activity.log", files.contents("/bbs/activity.log")},
  };

  jxkvsx::testing::MemoryDisplay display;
  const jxkvsx::testing::WholeRun summary = fake.run(display);

  check(summary.exitStatus == 0);
  check(summary.lateError == 0 && fake.errors.text.empty());
  std::string reportPath;
  int opensForOutput = 0;
  for (const std::string& entry : files.log) {
    if (entry.rfind("openWrite ", 0) == 0) {
      reportPath = entry.substr(10);
      ++opensForOutput;
    }
  }
  check(opensForOutput <= 1);
  // Whatever happened, no file but the report changed.
  for (const auto& [path, bytes] : before) {
    if (path != reportPath) check(files.contents(path) == bytes);
  }

  const jxkvsx::TrapState& trap = summary.state.trap;
  if (summary.notEnoughData) {
    std::string lines;
    for (std::string_view line : jxkvsx::kNotEnoughDataLines) lines += std::string(line) + "\n";
    check(!trap.entered && opensForOutput == 0 && display.startText == lines);
    return 0;
  }
  if (!trap.entered) {
    check(summary.reportWritten && opensForOutput == 1 && display.startText.empty());
    const std::string report = files.contents(reportPath);
    const std::string expected = rendered(summary, jxkvsx::computeTotals(summary.state.counters));
    check(aroundDateLine(report) == aroundDateLine(expected));
    return 0;
  }
  check(display.startText == trapMessage(trap.errorNumber));
  check(!summary.reportWritten);
  if (opensForOutput == 0) return 0;

  // The report was opened: only a zero total can have stopped it, right after a "(".
  const jxkvsx::EventCounters& counters = summary.state.counters;
  jxkvsx::ReportTotals totals = jxkvsx::computeTotals(counters);
  int expectedError = jxkvsx::err::overflow;
  if (totals.logonTotal == 0) {
    if (counters[jxkvsx::EventId::normalLogoff] != 0) expectedError = jxkvsx::err::divisionByZero;
  } else {
    check(totals.fileActivityTotal == 0 || totals.messageActivityTotal == 0);
  }
  check(trap.errorNumber == expectedError);
  const std::string report = files.contents(reportPath);
  check(!report.empty() && report.back() == '(');
  for (std::int32_t* total :
       {&totals.logonTotal, &totals.fileActivityTotal, &totals.messageActivityTotal}) {
    if (*total == 0) *total = 1;
  }
  const auto [head, rest] = aroundDateLine(report);
  const auto [fullHead, fullRest] = aroundDateLine(rendered(summary, totals));
  check(head == fullHead);
  check(fullRest.compare(0, rest.size(), rest) == 0 && fullRest.size() > rest.size());
  return 0;
}
