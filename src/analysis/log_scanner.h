#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "analysis/event_counters.h"
#include "config/configuration.h"
#include "files/text_file.h"

namespace jxkvsx {

inline constexpr std::int16_t kLineTotalCap = 300;

// The count pass: reads the whole log and returns the number of lines after the first two,
// capped at 300. Raises 62 for a log of fewer than three lines. Calls betweenBlocks, when there
// is one, after each block of the log is read in, so that the display can catch up with a
// long count. Leaves the file closed.
std::int16_t countLogLines(TextFile& file, std::string_view logPath,
                           const BlockObserver& betweenBlocks);

// Called after every line the scan pass reads, with the lines read so far.
using LineObserver = std::function<void(std::int16_t linesScanned)>;

// What the scan pass found.
struct ScanResult {
  EventCounters counters;
  std::int16_t linesScanned = 0;
};

// The scan pass: reads lines 1 to lineTotal + 1 of the log at config.logPath (fewer at the end
// of the log), tallying every 10-byte window of each. Calls afterLine, when there is one,
// after every line. Leaves the file closed.
ScanResult scanLog(TextFile& file, const AnalyzerConfig& config, std::int16_t lineTotal,
                   const LineObserver& afterLine);

}  // namespace jxkvsx
