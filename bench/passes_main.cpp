// Runs the count pass and the scan pass over one log, as a run does, and prints what they
// found; used to measure the peak memory of the passes. With --count, runs the count pass
// alone, once, as the operator's run does: its time in a fresh process is the program's.
//
//   build/jxkvsx_passes [--count] /path/to/LOG1G.TXT
//
// The file name must be a valid 8.3 name; the passes run in the file's directory.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "analysis/log_scanner.h"
#include "base/run_error.h"
#include "files/text_file.h"
#include "host/drives_posix.h"
#include "host/file_system_posix.h"

int main(int argc, char** argv) {
  const bool countOnly = argc == 3 && std::string(argv[1]) == "--count";
  if (argc != 2 && !countOnly) {
    std::fprintf(stderr, "usage: %s [--count] LOGFILE\n", argv[0]);
    return 2;
  }
  const std::filesystem::path log = std::filesystem::absolute(argv[argc - 1]);
  std::filesystem::current_path(log.parent_path());
  jxkvsx::AnalyzerConfig config;
  const char* texts[] = {"DOWN", "", "X"};
  for (std::size_t k = 0; k < std::size(texts); ++k) {
    config.searches[k].searchText = texts[k];
    config.searches[k].searchLength = static_cast<std::int16_t>(std::string(texts[k]).size());
  }
  config.searchesDefined = 3;
  config.logPath = log.filename().string();
  jxkvsx::HostFileSystem files;
  jxkvsx::TextFile file(files, jxkvsx::hostDrives({}, files));
  try {
    const std::int16_t lineTotal = jxkvsx::countLogLines(file, config.logPath, nullptr);
    if (countOnly) {
      std::printf("line total %d\n", lineTotal);
      return 0;
    }
    const jxkvsx::ScanResult scan = jxkvsx::scanLog(file, config, lineTotal, nullptr);
    std::printf("line total %d, lines scanned %d, downloads %d, remote logons %d\n", lineTotal,
                scan.linesScanned, scan.counters[jxkvsx::EventId::download],
                scan.counters[jxkvsx::EventId::remoteLogon]);
  } catch (const jxkvsx::RunError& failure) {
    std::fprintf(stderr, "error %d\n", failure.number());
    return 1;
  }
  return 0;
}
