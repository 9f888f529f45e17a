#pragma once

#include <span>
#include <string_view>

#include "analysis/event_counters.h"
#include "base/clock_reading.h"
#include "config/configuration.h"
#include "files/file_system.h"
#include "files/text_file.h"
#include "report/report_figures.h"

namespace jxkvsx {

// The maker's notice on line 4 of the report's header: exactly 70 characters.
extern const std::string_view kReportNotice;

// Writes the report's lines into `file`, already open for output, with the given totals; the
// figures raise as writeReport says. `now` is the date and time of the header's date line.
void writeReportLines(TextFile& file, const AnalyzerConfig& config, const EventCounters& counters,
                      const ReportTotals& totals, const ClockReading& now);

// Writes the whole report file at the configuration's report path through `file` and closes
// it, `now` on its date line. Raises 75 before changing anything when the path
// names one of `inputs` (the configuration file and the log as they were opened) or what the
// configuration file's name or the log path names at that moment; every file error, and 11 or 6
// for a figure over a zero total (the file then ends right after that row's "("), reaches the
// caller as RunError.
void writeReport(TextFile& file, const AnalyzerConfig& config, const EventCounters& counters,
                 const ClockReading& now, std::span<const FileIdentity> inputs);

}  // namespace jxkvsx
