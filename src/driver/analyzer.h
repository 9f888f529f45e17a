#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "analysis/event_counters.h"
#include "base/interruptions.h"
#include "config/configuration.h"
#include "console/byte_sink.h"
#include "console/clock.h"
#include "console/display.h"
#include "console/keyboard.h"
#include "console/progress_gauge.h"
#include "console/screens.h"
#include "console/speaker.h"
#include "console/text_console.h"
#include "files/drive_table.h"
#include "files/file_system.h"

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
  // The host directories the drive letters of DOS paths stand for.
  const DriveTable& drives;
  // Held back from just before the report file is opened until it is closed; none when null.
  Interruptions* interruptions = nullptr;
  // Whether the operator's screen outlives the program: a window that closes with it waits for
  // a key under a message before the end.
  ScreenAfterTheRun screenAfterTheRun = ScreenAfterTheRun::stays;
};

// The trap's state: entered at most once.
struct TrapState {
  bool entered = false;
  std::int16_t errorNumber = 0;
};

// Everything that lives for the whole run.
struct RunState {
  AnalyzerConfig config;
  std::int16_t lineTotal = 0;
  std::int16_t linesScanned = 0;
  EventCounters counters;
  ProgressGauge gauge;
  TrapState trap;
  // The configuration file and the log as each pass opened them: the report may never replace
  // them.
  std::vector<FileIdentity> inputs;
};

// How a run ended, for its caller.
struct RunOutcome {
  // Always 0.
  int exitStatus = 0;
  // The configuration lacked a search text: the not-enough-data screen ended the run.
  bool notEnoughData = false;
  // The report was written whole and closed.
  bool reportWritten = false;
  // A failure met inside the trap or the end of the run, which the trap did not report.
  std::int16_t lateError = 0;
};

// The three lines of the not-enough-data screen.
extern const std::string_view kNotEnoughDataLines[3];
// The trap's one-line message for error 53.
extern const std::string_view kMissingFileMessage;
// The trap's general message: its first line, followed by the error number, and its second.
extern const std::string_view kGeneralMessageStart;
extern const std::string_view kGeneralMessageEnd;

// The trap's message for error 14 as a run would leave it on the start page, for memory that
// runs out where no run can trap it: before the run's display is built, or after it is gone.
// Asks for no memory.
void tellOutOfMemory(ByteSink& out);

// Runs the analyzer from start to end: configuration, screens, the two passes over the log,
// the report, and the end of the run. Every failure ends in the error trap, memory exhausted
// (std::bad_alloc) as error 14; nothing escapes.
// The console is the run's own, over the platform's display, keyboard and clock, with the
// operator's screen taken as blank.
RunOutcome runAnalyzer(Platform& platform);

// The same run on `console`, which the caller built over the platform's display, keyboard and
// clock, keeping its state in `state` (as a fresh RunState holds it at the start). Both are the
// caller's and stay as the run left them, to be looked at afterwards.
RunOutcome runAnalyzer(Platform& platform, TextConsole& console, RunState& state);

}  // namespace jxkvsx
