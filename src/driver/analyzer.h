#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "analysis/event_counters.h"
#include "analysis/progress_gauge.h"
#include "config/configuration.h"
#include "config/file_system.h"
#include "console/byte_sink.h"
#include "console/clock.h"
#include "console/display.h"
#include "console/keyboard.h"
#include "console/page.h"
#include "console/speaker.h"
#include "base/interruptions.h"

namespace jxkvsx {

// The operating system as a run sees it, built once by main (or by a test) and handed down.
struct Platform {
  FileSystem& files;
  Display& display;
  Keyboard& keyboard;
  Clock& clock;
  Speaker& speaker;
  // Where a failure that the error trap cannot report is told, after the console is given back.
  ByteSink& errors;
  // The operator's screen as found, where it is known.
  Page startPage{};
  // Held back from just before the report file is opened until it is closed; none when null.
  Interruptions* interruptions = nullptr;
};

// The trap's state: armed from the first step on, entered at most once.
struct TrapState {
  bool armed = false;
  bool entered = false;
  std::int16_t errorNumber = 0;
};

// Everything that lives for the whole run, owned by the driver.
struct RunState {
  AnalyzerConfig config;
  std::int16_t lineTotal = 0;
  std::int16_t linesScanned = 0;
  EventCounters counters;
  ProgressGauge gauge;
  TrapState trap;
  // The configuration file and the log as opened: the report may never replace them.
  std::vector<FileIdentity> inputs;
};

// How a run ended, for its caller: the exit status (always 0), the run's state at the end,
// and the two pages as the console held them.
struct RunSummary {
  int exitStatus = 0;
  RunState state;
  bool notEnoughData = false;
  bool reportWritten = false;
  // A failure met inside the trap or the end of the run, which the trap did not report.
  std::int16_t lateError = 0;
  Page startPage;
  Page runPage;
};

// The three lines of the not-enough-data screen.
extern const std::string_view kNotEnoughDataLines[3];
// The trap's one-line message for error 53.
extern const std::string_view kMissingFileMessage;
// The trap's general message: its first line, followed by the error number, and its second.
extern const std::string_view kGeneralMessageStart;
extern const std::string_view kGeneralMessageEnd;

// Runs the analyzer from start to end: configuration, screens, the two passes over the log,
// the report, and the end of the run. Every failure ends in the error trap; nothing escapes.
RunSummary runAnalyzer(Platform& platform);

}  // namespace jxkvsx
