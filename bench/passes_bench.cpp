// Timings of the two log passes through the real host file system.
//
//   JXKVSX_BENCH_LOG=/path/to/LOG1G.TXT build/jxkvsx_bench
//
// The count pass reads the file that JXKVSX_BENCH_LOG names (its file name must be a valid
// 8.3 name; the benchmark works in the file's directory). The worst-case scan builds its own
// log of 302 lines of 32,766 bytes in a temporary directory; the scan reference is a plain byte
// loop over the same bytes, the machine's speed that the scan is measured against.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>

#include "analysis/log_scanner.h"
#include "base/run_error.h"
#include "files/text_file.h"
#include "host/drives_posix.h"
#include "host/file_system_posix.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kScanLogName = "SCAN.TXT";
constexpr std::size_t kScanLineLength = jxkvsx::TextFile::kLineLimit - 1;
constexpr int kScanLogLines = 302;  // line total 300: the scan reads 301 of them

// Phrases, near-misses and filler, joined at random into the lines of the worst-case scan.
constexpr std::string_view kScanPieces[] = {
    "DOWNLOADED", "BPS ON",     "DOOR #",     "LISTED FIL", "BBS ERROR ", "MENU HOOK ",
    "SIGNED OFF", "LISTED NEW", "READ MESSA", "READ NEW P", "ON LOCALLY", "downloaded",
    "DOWNLOADEX", "BPS OFF",    "LISTED FOO", "DOOR ",      "READ ",      "DOWN",
    "LOCAL ",     "X",          "x",          "BULLETIN",   "FILE.ZIP ",  "USER ",
    "THE ",       "AND ",       " ",          "\t",
};

// Moves the process into `directory` for its lifetime, and back at the end.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const fs::path& directory) : previous_(fs::current_path()) {
    fs::current_path(directory);
  }
  ~WorkingDirectory() {
    std::error_code ignored;
    fs::current_path(previous_, ignored);
  }
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

 private:
  fs::path previous_;
};

std::string scanLine(std::mt19937& random) {
  std::string line;
  line.reserve(kScanLineLength + 16);
  while (line.size() < kScanLineLength) {
    line += kScanPieces[random() % std::size(kScanPieces)];
  }
  line.resize(kScanLineLength);
  return line;
}

// The worst-case scan log, written once in a fresh temporary directory and removed at exit.
class ScanLog {
 public:
  ScanLog() {
    std::string pattern = (fs::temp_directory_path() / "jxbXXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    directory_ = pattern;
    std::ofstream out(directory_ / kScanLogName, std::ios::binary);
    std::mt19937 random(20240601);
    for (int i = 0; i < kScanLogLines; ++i) out << scanLine(random) << "\r\n";
    if (!out.flush()) throw std::runtime_error("cannot write the scan log");
  }
  ~ScanLog() {
    std::error_code ignored;
    fs::remove_all(directory_, ignored);
  }
  ScanLog(const ScanLog&) = delete;
  ScanLog& operator=(const ScanLog&) = delete;
  const fs::path& directory() const { return directory_; }

 private:
  fs::path directory_;
};

jxkvsx::AnalyzerConfig scanConfig() {
  jxkvsx::AnalyzerConfig config;
  const char* texts[] = {"DOWN", "", "X"};
  for (std::size_t k = 0; k < std::size(texts); ++k) {
    config.searches[k].label = "Search " + std::to_string(k + 1);
    config.searches[k].searchText = texts[k];
    config.searches[k].searchLength = static_cast<std::int16_t>(std::string_view(texts[k]).size());
  }
  config.searchesDefined = 3;
  config.logPath = kScanLogName;
  return config;
}

void countPass(benchmark::State& state) {
  const char* logPath = std::getenv("JXKVSX_BENCH_LOG");
  if (logPath == nullptr || *logPath == '\0') {
    state.SkipWithError("set JXKVSX_BENCH_LOG to the log to count");
    return;
  }
  const fs::path log = fs::absolute(logPath);
  std::error_code error;
  const std::uintmax_t size = fs::file_size(log, error);
  if (error) {
    state.SkipWithError("cannot find the log named by JXKVSX_BENCH_LOG");
    return;
  }
  WorkingDirectory inLogDirectory(log.parent_path());
  const std::string name = log.filename().string();
  jxkvsx::HostFileSystem files;
  jxkvsx::TextFile file(files, jxkvsx::hostDrives({}, files));
  try {
    for (auto _ : state) {
      benchmark::DoNotOptimize(jxkvsx::countLogLines(file, name, nullptr));
    }
  } catch (const jxkvsx::RunError& failure) {
    state.SkipWithError(
        ("count pass failed with error " + std::to_string(failure.number())).c_str());
    return;
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(size));
}
BENCHMARK(countPass)->Unit(benchmark::kMillisecond)->UseRealTime();

void worstCaseScan(benchmark::State& state) {
  static const ScanLog scanLog;
  WorkingDirectory inLogDirectory(scanLog.directory());
  const jxkvsx::AnalyzerConfig config = scanConfig();
  jxkvsx::HostFileSystem files;
  jxkvsx::TextFile file(files, jxkvsx::hostDrives({}, files));
  jxkvsx::ScanResult scan;
  try {
    for (auto _ : state) {
      scan = jxkvsx::scanLog(file, config, jxkvsx::kLineTotalCap, nullptr);
      benchmark::DoNotOptimize(scan);
    }
  } catch (const jxkvsx::RunError& failure) {
    state.SkipWithError(
        ("scan pass failed with error " + std::to_string(failure.number())).c_str());
    return;
  }
  if (scan.linesScanned != jxkvsx::kLineTotalCap + 1) {
    state.SkipWithError("the scan did not read 301 lines");
    return;
  }
  state.counters["downloads"] = scan.counters[jxkvsx::EventId::download];
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          (jxkvsx::kLineTotalCap + 1) *
                          static_cast<std::int64_t>(kScanLineLength + 2));
}
BENCHMARK(worstCaseScan)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the worst-case scan is measured against, in the same runs: the machine's speed at a
// plain byte loop over the same 301 lines in memory, each byte looked up in a table of the
// first letters of the phrases and searches. Its time depends on the machine alone, so the
// scan's time over it tells the code's speed whatever the load.
void scanReference(benchmark::State& state) {
  static const ScanLog scanLog;
  std::ifstream in(scanLog.directory() / kScanLogName, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t scanned = (jxkvsx::kLineTotalCap + 1) * (kScanLineLength + 2);
  if (bytes.size() < scanned) {
    state.SkipWithError("the scan log is short");
    return;
  }
  bool firstLetter[256] = {};
  for (const char letter : std::string_view("DdBbLlRrOoMmSsFfXx")) {
    firstLetter[static_cast<unsigned char>(letter)] = true;
  }
  for (auto _ : state) {
    std::uint64_t found = 0;
    for (std::size_t i = 0; i < scanned; ++i) {
      found += firstLetter[static_cast<unsigned char>(bytes[i])];
      // A loop that the compiler keeps byte by byte, as the reference must not change with it.
      benchmark::DoNotOptimize(found);
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(scanned));
}
BENCHMARK(scanReference)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
