// Runs the count pass and the scan pass over one log, as a run does, and prints what they
// found; used to measure the peak memory of the passes. With --count, runs the count pass
// alone, once, as the operator's run does: its time in a fresh process is the program's.
// --kernel NAME counts with that count kernel instead of the one the program chooses;
// --kernels prints the kernels this processor runs, the chosen one first (of portable, sse2,
// avx2, avx512vl and avx512 on x86, portable and neon on AArch64).
//
//   build/jxkvsx_passes [--count] [--kernel NAME] /path/to/LOG1G.TXT
//   build/jxkvsx_passes --kernels
//
// The file name must be a valid 8.3 name; the passes run in the file's directory.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/log_scanner.h"
#include "base/run_error.h"
#include "files/line_counter.h"
#include "files/text_file.h"
#include "host/drives_posix.h"
#include "host/file_system_posix.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const std::vector<jxkvsx::NamedLineCounter> kernels = jxkvsx::availableLineCounters();
  if (args.size() == 1 && args[0] == "--kernels") {
    const char* chosen = jxkvsx::chosenLineCounter().name;
    std::printf("%s", chosen);
    for (const jxkvsx::NamedLineCounter& kernel : kernels) {
      if (std::string(kernel.name) != chosen) std::printf(" %s", kernel.name);
    }
    std::printf("\n");
    return 0;
  }
  bool countOnly = false;
  jxkvsx::LineCounter counter = jxkvsx::chosenLineCounter().counter;
  std::size_t at = 0;
  for (; at + 1 < args.size(); ++at) {
    if (args[at] == "--count") {
      countOnly = true;
    } else if (args[at] == "--kernel" && at + 2 < args.size()) {
      const std::string& name = args[++at];
      const auto found = std::find_if(kernels.begin(), kernels.end(),
                                      [&](const auto& kernel) { return name == kernel.name; });
      if (found == kernels.end()) {
        std::fprintf(stderr, "%s: this processor runs no kernel %s\n", argv[0], name.c_str());
        return 2;
      }
      counter = found->counter;
    } else {
      break;
    }
  }
  if (at + 1 != args.size()) {
    std::fprintf(stderr, "usage: %s [--count] [--kernel NAME] LOGFILE | --kernels\n", argv[0]);
    return 2;
  }
  const std::filesystem::path log = std::filesystem::absolute(args.back());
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
  file.useLineCounter(counter);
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
