#pragma once

#include <cstdint>

#include "analysis/event_counters.h"

namespace jxkvsx {

// The three group totals. Wider than a count on purpose: a sum of counts never wraps, so a
// total is 0 only when all its counts are 0.
struct ReportTotals {
  std::int32_t logonTotal = 0;
  std::int32_t fileActivityTotal = 0;
  std::int32_t messageActivityTotal = 0;
};

// The logon, file-activity and message-activity totals of the counts.
ReportTotals computeTotals(const EventCounters& counters);

// floor(round64(round64(count / total) * 100)), as a single-precision real. Raises 11 for a
// total of 0 with a count other than 0, 6 for 0 of 0.
float percentFigure(std::int32_t count, std::int32_t total);

// percentFigure of the count in logonTotal, divided by 100 and rounded to single precision.
float perLogonFigure(std::int32_t count, std::int32_t logonTotal);

}  // namespace jxkvsx
