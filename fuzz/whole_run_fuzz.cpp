// A whole run over an arbitrary configuration and log, on the in-memory file system and display
// only, its reads cut into pieces and one host call made to fail if the input says so.
//
// The counts are computed here again from the log, by the line model and the window rule, with
// the event phrases and the report's labels written out again; the run must agree:
//   - the line total, the lines scanned and every count are the model's;
//   - a finished report is what the report writer gives for the model's counts, and each row's
//     label is followed by the model's count for it;
//   - a report cut short (a zero total, a failed write) is a prefix of that;
//   - a log of fewer than three lines ends in 62, a line at the limit in 5;
//   - a host call made to fail ends in the number of the error table copied in host_errors.h,
//     and when that call was on an input nothing was written anywhere;
//   - every trap's message matches its number; no file but the report ever changes;
//   - the not-enough-data screen writes nothing and leaves its lines on the operator's screen
//     (the fake keyboard's input has ended, so no key can dismiss them).
//
// Input: u16 host read piece (0: whole reads), u8 fault place (kFaults), u8 host error, u8 the
// failing call's index among calls of that kind, u16 length of the configuration, the
// configuration, then the log (fuzz_input.h).

#include <malloc.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "base/run_error.h"
#include "driver/analyzer.h"
#include "fuzz_input.h"
#include "host_errors.h"
#include "report/number_text.h"
#include "report/report_figures.h"
#include "report/report_writer.h"
#include "testing/fakes.h"
#include "testing/line_model.h"

namespace {

using jxkvsx::fuzzing::check;
using jxkvsx::fuzzing::Step;
using jxkvsx::testing::MemoryFileSystem;
using Operation = MemoryFileSystem::Operation;

constexpr std::size_t kConfigurationLimit = 1024;
// The scan reads at most this many lines; the model holds no more, and only counts the rest.
constexpr std::size_t kScannedLines = 301;
// What the files besides the configuration and the log hold before a run.
constexpr std::string_view kOldReport = "an earlier report";
constexpr std::string_view kReadOnly = "read-only";

// The event phrases in the table's order, each with the length a window must match and the
// label of its report row.
struct Phrase {
  std::string_view text;
  std::size_t length;
  std::string_view label;
};
constexpr std::array<Phrase, 19> kPhrases = {{
    {"DOWNLOADED", 10, "  Total Downloads          "},
    {"NEWSLETTER", 10, "  Newsletter read          "},
    {"LISTED FIL", 10, "  Listed Files in area     "},
    {"READ NEW P", 10, "  Read new Personal mail   "},
    {"COMPRESSED", 10, "  Compressed File viewed   "},
    {"TOMCAT MAI", 10, "  TOMCAT mail sent/rec     "},
    {"LISTED NEW", 10, "  Listed New Files         "},
    {"BULLETIN #", 10, "  Bulletin(s) read         "},
    {"BPS ON", 6, "  Remote logons            "},
    {"ON LOCALLY", 10, "  Local Logons             "},
    {"MENU HOOK ", 10, "  Menu Hooks used          "},
    {"SEARCH MES", 10, "  Searched messages        "},
    {"READ MESSA", 10, "  Read Messages            "},
    {"LINE MESSA", 10, "  Message left             "},
    {"DOOR #", 6, "  Doors entered            "},
    {"PAGED SYSO", 10, "  Sysop paged              "},
    {"FAST LOGIN", 10, "  Fast Login used          "},
    {"SIGNED OFF", 10, "  Normal logoffs           "},
    {"BBS ERROR ", 10, "  BBS ERRORs               "},
}};

// The places a fault can be put: which file, which call, and whether the host refuses the call
// or memory runs out just before it (error 14).
struct Fault {
  const char* path;
  Operation operation;
  const char* logged;  // how the in-memory file system logs that call
  Step step;
  bool memory = false;
};
constexpr Fault kFaults[] = {
    {"/bbs/jxkvsx.cfg", Operation::openRead, "openRead ", Step::openInput},
    {"/bbs/jxkvsx.cfg", Operation::read, "read ", Step::read},
    {"/bbs/activity.log", Operation::openRead, "openRead ", Step::openInput},
    {"/bbs/activity.log", Operation::read, "read ", Step::read},
    {"/bbs/BULLETIN.BBS", Operation::openWrite, "openWrite ", Step::openOutput},
    {"/bbs/BULLETIN.BBS", Operation::truncate, "truncate ", Step::openOutput},
    {"/bbs/BULLETIN.BBS", Operation::write, "write ", Step::write},
    {"/bbs/BULLETIN.BBS", Operation::close, "close ", Step::close},
    {"/bbs/OLD.BBS", Operation::openWrite, "openWrite ", Step::openOutput},
    {"/bbs/OLD.BBS", Operation::truncate, "truncate ", Step::openOutput},
    {"/bbs/OLD.BBS", Operation::write, "write ", Step::write},
    {"/bbs/jxkvsx.cfg", Operation::read, "read ", Step::read, true},
    {"/bbs/activity.log", Operation::read, "read ", Step::read, true},
    {"/bbs/BULLETIN.BBS", Operation::write, "write ", Step::write, true},
};

char upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

void addMany(std::int16_t& count, std::size_t times) {
  count = static_cast<std::int16_t>(
      std::min<std::size_t>(static_cast<std::size_t>(count) + times, 32767));
}

// Whether the window starts with `text`, byte by byte.
bool startsWith(const char* window, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (window[i] != text[i]) return false;
  }
  return true;
}

// How many of the first `starts` windows of `line` start with `text`. Only a window whose first
// byte is the text's can, so memchr goes from one such window to the next: looking at every
// window for every text was the slowest check of a run with long lines.
std::size_t windowsStartingWith(std::string_view line, std::size_t starts, std::string_view text) {
  if (text.empty()) return starts;
  std::size_t count = 0;
  for (std::size_t at = 0; at < starts; ++at) {
    const void* const found = std::memchr(line.data() + at, text[0], starts - at);
    if (found == nullptr) break;
    at = static_cast<std::size_t>(static_cast<const char*>(found) - line.data());
    count += startsWith(line.data() + at, text);
  }
  return count;
}

// The counts of the window rule over the scanned lines: every window against every phrase and
// every defined search.
jxkvsx::EventCounters countsOf(const std::vector<std::string>& lines, std::size_t scanned,
                               const jxkvsx::AnalyzerConfig& config) {
  jxkvsx::EventCounters counters;
  // The line upper-cased once: each window is then its bytes from the window's start.
  std::string upperLine;
  for (std::size_t n = 0; n < scanned; ++n) {
    std::string_view line = lines[n];
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    upperLine.resize(line.size());
    for (std::size_t k = 0; k < line.size(); ++k) upperLine[k] = upper(line[k]);
    // Windows start at 1 to L - 10: the line's last byte is never in one.
    const std::size_t starts = line.size() > 10 ? line.size() - 10 : 0;
    for (std::size_t e = 0; e < kPhrases.size(); ++e) {
      addMany(counters.eventCount[e], windowsStartingWith(upperLine, starts, kPhrases[e].text));
    }
    for (std::size_t k = 0; k < static_cast<std::size_t>(config.searchesDefined); ++k) {
      addMany(counters.searchCount[k],
              windowsStartingWith(upperLine, starts, config.searches[k].searchText));
    }
  }
  return counters;
}

// Whether no line of `bytes` can store the 32,767 bytes that make a line too long: true when
// every stretch of that many bytes holds a CR whose byte before is not an LF. Such a CR ends
// whatever line it is read in (only a CR right after an LF of its own line is text), and a line
// stores no more bytes than it spans. Each stretch is looked at from its far end back, where
// the nearest such CR is in a log of any usual shape: then the lines the checks need are all
// the model reads, not a log of 320 KiB a byte at a time, which took a third of a run.
bool noLineCanBeTooLong(std::string_view bytes) {
  constexpr std::size_t kTooLong = 32767;
  // Every stretch starting before `start` holds such a CR.
  std::size_t start = 0;
  while (bytes.size() - start >= kTooLong) {
    std::size_t at = start + kTooLong;
    do {
      if (at-- == start) return false;
    } while (bytes[at] != '\r' || (at != 0 && bytes[at - 1] == '\n'));
    start = at + 1;
  }
  return true;
}

std::string trapMessage(int number) {
  if (number == jxkvsx::err::fileNotFound) return std::string(jxkvsx::kMissingFileMessage) + "\n";
  return std::string(jxkvsx::kGeneralMessageStart) +
         jxkvsx::integerItem(static_cast<std::int16_t>(number)) + "\n" +
         std::string(jxkvsx::kGeneralMessageEnd) + "\n";
}

// The report the writer gives for these counts with no total zero, on a file of its own. The
// file system and the text file are made once and the file opened anew (so emptied) for each
// report: a text file's read buffer is large, and taking it for every run cost as much as the
// rest of the report.
std::string rendered(const jxkvsx::AnalyzerConfig& config, const jxkvsx::EventCounters& counters) {
  jxkvsx::ReportTotals totals = jxkvsx::computeTotals(counters);
  for (std::int32_t* total :
       {&totals.logonTotal, &totals.fileActivityTotal, &totals.messageActivityTotal}) {
    if (*total == 0) *total = 1;
  }
  static MemoryFileSystem files;
  static jxkvsx::TextFile file(files, jxkvsx::testing::fakeDrives());
  files.log.clear();
  file.openForOutput("R");
  jxkvsx::writeReportLines(file, config, counters, totals, jxkvsx::testing::FakeClock().now());
  file.close();
  return files.contents("/R");
}

// `report` with the bytes of its date line (the sixth, always 87 bytes and its line end) taken
// from `model`, so that the two compare whatever the clock said.
std::string withDateLineOf(std::string report, const std::string& model) {
  std::size_t start = 0;
  for (int line = 0; line < 5; ++line) start = model.find("\r\n", start) + 2;
  for (std::size_t i = start; i < start + 87 && i < report.size(); ++i) report[i] = model[i];
  return report;
}

// Where `text` first comes in `report` from `from` on, compared byte by byte: std::string::find
// compares through memcmp, and the fuzzer's hook on every memcmp, met at every blank of the
// report, cost more than the search. The places are found by memchr on the text's first byte
// that is not a blank: tried at every byte, the search was an eighth of a short run.
std::size_t findFrom(std::string_view report, std::string_view text, std::size_t from = 0) {
  if (text.empty()) return from <= report.size() ? from : std::string_view::npos;
  const std::size_t key = std::min(text.find_first_not_of(' '), text.size() - 1);
  for (std::size_t at = from; at + text.size() <= report.size(); ++at) {
    const void* const found =
        std::memchr(report.data() + at + key, text[key], report.size() - text.size() + 1 - at);
    if (found == nullptr) break;
    at = static_cast<std::size_t>(static_cast<const char*>(found) - report.data()) - key;
    std::size_t same = 0;
    while (same < text.size() && report[at + same] == text[same]) ++same;
    if (same == text.size()) return at;
  }
  return std::string_view::npos;
}

// The number after `label` in `report`: a blank or "-", then digits.
int countAfter(const std::string& report, std::string_view label, std::size_t from = 0) {
  std::size_t at = findFrom(report, label, from);
  check(at != std::string::npos);
  at += label.size();
  check(at < report.size() && (report[at] == ' ' || report[at] == '-'));
  const bool negative = report[at++] == '-';
  int value = 0;
  for (; at < report.size() && report[at] >= '0' && report[at] <= '9'; ++at) {
    value = value * 10 + (report[at] - '0');
  }
  return negative ? -value : value;
}

// Whether `text` begins with `start`, compared byte by byte: the file system's log has an
// entry for every host read, and a memcmp for each, with the fuzzer's hook on it, cost more
// than the reads.
bool beginsWith(std::string_view text, std::string_view start) {
  return text.size() >= start.size() && findFrom(text.substr(0, start.size()), start) == 0;
}

// How many calls the in-memory file system logged as `logged` (the call, then a blank) and
// `path`, alone or followed by a blank and more.
int callsLogged(const MemoryFileSystem& files, std::string_view logged, std::string_view path) {
  int calls = 0;
  for (const std::string_view entry : files.log) {
    if (!beginsWith(entry, logged)) continue;
    const std::string_view rest = entry.substr(logged.size());
    calls += beginsWith(rest, path) && (rest.size() == path.size() || rest[path.size()] == ' ');
  }
  return calls;
}

std::vector<std::string> namesIn(MemoryFileSystem& files, const std::string& directory) {
  std::vector<std::string> names;
  files.listDirectory(directory, names);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The log, its copies and the run's read buffer take a few hundred KiB each: kept in the heap
  // from run to run instead of mapped and unmapped for each, whose page faults were a tenth of
  // a run over a long log.
  mallopt(M_MMAP_THRESHOLD, 16 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  jxkvsx::fuzzing::InputReader input(data, size);
  jxkvsx::testing::FakePlatform fake;
  MemoryFileSystem& files = fake.files;
  const std::size_t piece = input.u16();
  const std::uint8_t faultPlace = input.u8();
  const jxkvsx::HostError chosenError = jxkvsx::fuzzing::hostErrorAt(input.u8());
  const int faultAfter = input.u8();
  const std::string configuration(
      input.bytes(std::min<std::size_t>(input.u16(), kConfigurationLimit)));
  const std::string log = jxkvsx::fuzzing::takeFile(input);
  if (const std::size_t cut = jxkvsx::fuzzing::readPieceFor(piece, log.size()); cut != 0) {
    files.readPiece = [cut](int) { return cut; };
  }

  files.addFile("/bbs/jxkvsx.cfg", configuration);
  files.addFile("/bbs/OLD.BBS", std::string(kOldReport));
  files.addFile("/bbs/RO.BBS", std::string(kReadOnly), 0444);
  files.addDirectory("/bbs/SUB");
  files.addNode("/bbs/FIFO", jxkvsx::FileKind::fifo);
  files.addFile("/bbs/activity.log", log);
  const Fault* fault = nullptr;
  bool memoryRanOut = false;
  jxkvsx::HostError hostError = chosenError;
  if (faultPlace != 0) {
    fault = &kFaults[(faultPlace - 1) % std::size(kFaults)];
    // None is a short write, which only a write can be: elsewhere it stands for an I/O error.
    if (chosenError == jxkvsx::HostError::none && fault->operation != Operation::write) {
      hostError = jxkvsx::HostError::ioError;
    }
    if (fault->memory) {
      files.beforeCall(fault->path, fault->operation, faultAfter, [&memoryRanOut] {
        memoryRanOut = true;
        throw std::bad_alloc();
      });
    } else {
      files.failOn(fault->path, fault->operation, hostError, faultAfter);
    }
  }
  // The bytes each file held before the run: the target's own, no copy of the file system's.
  const std::map<std::string, std::string_view> before = {
      {"/bbs/jxkvsx.cfg", configuration},
      {"/bbs/OLD.BBS", kOldReport},
      {"/bbs/RO.BBS", kReadOnly},
      {"/bbs/activity.log", log},
  };
  const std::vector<std::string> namesBefore = namesIn(files, "/bbs");

  jxkvsx::testing::MemoryDisplay display;
  const jxkvsx::testing::WholeRun summary = fake.run(display);

  check(summary.exitStatus == 0);
  check(fake.errors.text.empty() || summary.lateError != 0);
  std::string reportPath;
  int opensForOutput = 0;
  std::vector<std::string> opensForInput;
  for (const std::string& entry : files.log) {
    if (beginsWith(entry, "openWrite ")) {
      reportPath = entry.substr(10);
      ++opensForOutput;
    } else if (beginsWith(entry, "openRead ")) {
      opensForInput.push_back(entry.substr(9));
    }
  }
  check(opensForOutput <= 1);
  // Whatever happened, no file but the report changed, and no other file came.
  for (const auto& [path, bytes] : before) {
    if (path != reportPath) check(files.view(path) == bytes);
  }
  // The report is the only file that may come.
  std::vector<std::string> namesAfter = namesIn(files, "/bbs");
  std::vector<std::string> expectedNames = namesBefore;
  if (reportPath.rfind("/bbs/", 0) == 0 && reportPath.find('/', 5) == std::string::npos) {
    std::erase(namesAfter, reportPath.substr(5));
    std::erase(expectedNames, reportPath.substr(5));
  }
  check(namesAfter == expectedNames);

  const jxkvsx::TrapState& trap = summary.state.trap;
  check(!trap.entered || display.startText == trapMessage(trap.errorNumber));
  check(!trap.entered || !summary.reportWritten);
  check(trap.entered || summary.lateError == 0);

  // The fault, if its call came: the run ends with the table's number, and nothing was written
  // when it struck an input.
  const bool faulted =
      fault != nullptr &&
      (fault->memory ? memoryRanOut : callsLogged(files, fault->logged, fault->path) > faultAfter);
  const std::int16_t faultNumber = fault == nullptr ? 0
                                   : fault->memory
                                       ? jxkvsx::err::outOfStringSpace
                                       : jxkvsx::fuzzing::expectedNumber(fault->step, hostError);
  if (faulted) {
    const std::int16_t expected = faultNumber;
    const bool late = (fault->step == Step::write || fault->step == Step::close) &&
                      (trap.errorNumber == jxkvsx::err::divisionByZero ||
                       trap.errorNumber == jxkvsx::err::overflow) &&
                      summary.lateError == expected;
    check(trap.entered && (trap.errorNumber == expected || late));
    if (fault->step == Step::openInput || fault->step == Step::read) {
      check(opensForOutput == 0);
    }
  } else {
    check(summary.lateError == 0);
  }

  if (summary.notEnoughData) {
    // Its lines stay on the operator's screen: the fake keyboard's input has ended, so no key
    // can dismiss them.
    std::string lines;
    for (std::string_view line : jxkvsx::kNotEnoughDataLines) lines += std::string(line) + "\n";
    check(!trap.entered && opensForOutput == 0 && display.startText == lines);
    return 0;
  }
  // Only a configuration read whole names a log; the second file opened for reading is that log,
  // and only a regular file is read.
  if (opensForInput.size() < 2 || callsLogged(files, "read ", opensForInput[1]) == 0) {
    check(trap.entered && opensForOutput == 0);
    return 0;
  }
  const std::string& logPath = opensForInput[1];
  const std::string_view logRead =
      before.count(logPath) != 0 ? before.at(logPath) : files.view(logPath);
  // Past the lines scanned and one more, only a line too long changes what the run must do.
  const jxkvsx::testing::ModelReading model = jxkvsx::testing::modelRead(
      logRead, kScannedLines, {},
      noLineCanBeTooLong(logRead) ? kScannedLines + 1 : std::numeric_limits<std::uint64_t>::max());
  if (!faulted) {
    if (model.error != 0) {
      check(trap.entered && trap.errorNumber == model.error && opensForOutput == 0);
      return 0;
    }
    if (model.count < 3) {
      check(trap.entered && trap.errorNumber == jxkvsx::err::inputPastEnd && opensForOutput == 0);
      return 0;
    }
  }
  if (opensForOutput == 0) {
    // The report's path was refused; the log, read whole by the rules, gave no error of its own.
    check(trap.entered && (faulted || (trap.errorNumber != jxkvsx::err::illegalFunctionCall &&
                                       trap.errorNumber != jxkvsx::err::inputPastEnd)));
    return 0;
  }

  // The report was opened: both passes ran whole.
  const std::uint64_t lines = model.count;
  check(model.error == 0 && lines >= 3);
  check(summary.state.lineTotal ==
        static_cast<std::int16_t>(std::min<std::uint64_t>(lines - 2, 300)));
  const std::size_t scanned =
      static_cast<std::size_t>(std::min<std::uint64_t>(lines - 1, kScannedLines));
  check(summary.state.linesScanned == static_cast<std::int16_t>(scanned));
  const jxkvsx::AnalyzerConfig& config = summary.state.config;
  const jxkvsx::EventCounters counts = countsOf(model.lines, scanned, config);
  check(summary.state.counters.eventCount == counts.eventCount);
  check(summary.state.counters.searchCount == counts.searchCount);

  const std::string expected = rendered(config, counts);
  const std::string_view old = before.count(reportPath) != 0 ? before.at(reportPath) : "";
  if (faulted && fault->step == Step::openOutput) {
    // Opening failed: an old report stays as it was; a new one may stay, empty.
    check(files.view(reportPath) == old);
    return 0;
  }
  const std::string report = withDateLineOf(files.contents(reportPath), expected);
  check(report.size() <= expected.size() && expected.compare(0, report.size(), report) == 0);
  if (!trap.entered) {
    check(summary.reportWritten && report == expected);
    for (std::size_t e = 0; e < kPhrases.size(); ++e) {
      check(countAfter(report, kPhrases[e].label) == counts.eventCount[e]);
    }
    // The search rows follow the event rows, in order, each labelled as configured.
    std::size_t from = findFrom(report, kPhrases[11].label);
    for (std::size_t k = 0; k < 3 && k < static_cast<std::size_t>(config.searchesDefined); ++k) {
      const std::string& label = config.searches[k].label;
      if (label.empty()) break;
      const std::string start = std::string(k == 0 ? "\r\n@09@  " : "\r\n  ") + label +
                                std::string(25 - label.size(), ' ');
      check(countAfter(report, start, from) == counts.searchCount[k]);
      from = findFrom(report, start, from) + start.size();
    }
    return 0;
  }
  if (faulted && summary.lateError != 0) return 0;  // a write after a zero total's cut failed
  if (faulted) {
    if (fault->operation == Operation::close) check(report == expected);
    if (fault->operation == Operation::write) {
      // The buffers written before the failing one are all there; a short write keeps half.
      const std::size_t whole = static_cast<std::size_t>(faultAfter) * 512;
      const std::size_t half = hostError == jxkvsx::HostError::none && !fault->memory
                                   ? std::min<std::size_t>(512, expected.size() - whole) / 2
                                   : 0;
      check(report.size() == whole + half);
    }
    return 0;
  }
  // Cut right after a "(" by a zero total.
  const jxkvsx::ReportTotals totals = jxkvsx::computeTotals(counts);
  int expectedError = jxkvsx::err::overflow;
  if (totals.logonTotal == 0) {
    if (counts[jxkvsx::EventId::normalLogoff] != 0) expectedError = jxkvsx::err::divisionByZero;
  } else {
    check(totals.fileActivityTotal == 0 || totals.messageActivityTotal == 0);
  }
  check(trap.errorNumber == expectedError && !report.empty() && report.back() == '(' &&
        report.size() < expected.size());
  return 0;
}
