#pragma once

#include <cstddef>
#include <cstdint>

#include "analysis/event_counters.h"

namespace jxkvsx {

// One of the three group totals; which counts make each one is the report's row table's to say
// (report_rows.h). `kinds` is not a total but their number.
enum class ReportTotal : std::uint8_t { logons, fileActivity, messageActivity, kinds };

inline constexpr std::size_t kReportTotalKinds = static_cast<std::size_t>(ReportTotal::kinds);

// The three group totals. Wider than a count on purpose: a sum of counts never wraps, so a
// total is 0 only when all its counts are 0.
struct ReportTotals {
  std::int32_t logonTotal = 0;
  std::int32_t fileActivityTotal = 0;
  std::int32_t messageActivityTotal = 0;

  std::int32_t& operator[](ReportTotal total) { return this->*memberOf(total); }
  std::int32_t operator[](ReportTotal total) const { return this->*memberOf(total); }

 private:
  // Where each total is kept; `kinds`, which names none, is never asked for.
  static constexpr std::int32_t ReportTotals::*memberOf(ReportTotal total) {
    switch (total) {
      case ReportTotal::fileActivity:
        return &ReportTotals::fileActivityTotal;
      case ReportTotal::messageActivity:
        return &ReportTotals::messageActivityTotal;
      case ReportTotal::logons:
      case ReportTotal::kinds:
        break;
    }
    return &ReportTotals::logonTotal;
  }
};

// Each total, the sum of the counts of the report rows that count towards it.
ReportTotals computeTotals(const EventCounters& counters);

// floor(round64(round64(count / total) * 100)), as a single-precision real. Raises 11 for a
// total of 0 with a count other than 0, 6 for 0 of 0.
float percentFigure(std::int32_t count, std::int32_t total);

// percentFigure of the count in logonTotal, divided by 100 and rounded to single precision.
float perLogonFigure(std::int32_t count, std::int32_t logonTotal);

}  // namespace jxkvsx
