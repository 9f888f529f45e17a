#include "analysis/log_scanner.h"

#include <algorithm>
#include <string>

#include "analysis/window_matcher.h"
#include "base/run_error.h"

namespace jxkvsx {

std::int16_t countLogLines(TextFile& file, std::string_view logPath,
                           const BlockObserver& betweenBlocks) {
  file.openForInput(logPath);
  // Every line of the log, counted a block at a time. Two lines are read before the first end
  // test, and the third before the second: a log of fewer than three lines reads past its end
  // once all of it has been read. 64 bits are wide enough for a log of any length; only the cap
  // limits the total.
  const std::uint64_t lines = file.skipRemainingLines(betweenBlocks);
  if (lines < 3) throw RunError(err::inputPastEnd);
  file.close();
  return static_cast<std::int16_t>(std::min<std::uint64_t>(lines - 2, kLineTotalCap));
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
