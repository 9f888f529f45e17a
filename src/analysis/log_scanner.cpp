#include "analysis/log_scanner.h"

#include <algorithm>
#include <string>

#include "analysis/window_matcher.h"

namespace jxkvsx {

std::int16_t countLogLines(TextFile& file, std::string_view logPath) {
  file.openForInput(logPath);
  file.skipLine();
  file.skipLine();
  // The third line is read before the first end test. 64 bits are wide enough for a log of
  // any length; only the cap limits the total.
  file.skipLine();
  const std::uint64_t count = 1 + file.skipRemainingLines();
  file.close();
  return static_cast<std::int16_t>(std::min<std::uint64_t>(count, kLineTotalCap));
}

ScanResult scanLog(TextFile& file, const AnalyzerConfig& config, std::int16_t lineTotal,
                   const LineObserver& afterLine) {
  WindowMatcher matcher(config);
  std::string line;
  ScanResult result;
  file.openForInput(config.logPath);
  while (!file.atEnd()) {
    file.readLine(line);
    matcher.tallyLine(line, result.counters);
    ++result.linesScanned;
    if (afterLine) afterLine(result.linesScanned);
    if (result.linesScanned > lineTotal) break;
  }
  file.close();
  return result;
}

}  // namespace jxkvsx
