#include "driver/analyzer.h"

#include <charconv>
#include <exception>
#include <new>
#include <string>

#include "analysis/log_scanner.h"
#include "base/run_error.h"
#include "console/screens.h"
#include "console/text_console.h"
#include "files/text_file.h"
#include "report/number_text.h"
#include "report/report_writer.h"

namespace jxkvsx {

const std::string_view kNotEnoughDataLines[3] = {
    "Not enough data was included in the CFG file.  Be sure that for every",
    "User-defined search variable, a search string is present, and vice",
    "versa.",
};
const std::string_view kMissingFileMessage =
    "A file(s) specified in JXKVSX.CFG does not exist... aborting...";
const std::string_view kGeneralMessageStart = "Unspecified error has occurred.... Error ";
const std::string_view kGeneralMessageEnd =
    "Please check the location of all files, and whether the drive is ready.";

namespace {

constexpr int kToneHertz = 1200;
// Three ticks of the 18.2 Hz system clock.
constexpr int kToneMilliseconds = 165;

struct Run {
  Platform& platform;
  TextConsole& console;
  TextFile& file;
  RunState& state;
  RunOutcome& summary;
  // The trap's number item for error 14, made before the run: with memory exhausted the trap
  // must report it without asking for more.
  std::string_view outOfStringSpaceItem;
};

void holdBackInterruptions(Run& run) {
  if (run.platform.interruptions != nullptr) run.platform.interruptions->holdBack();
}

void letInterruptionsThrough(Run& run) {
  if (run.platform.interruptions != nullptr) run.platform.interruptions->letThrough();
}

// The run's fixed sequence, from the run page to the closed report.
void performRun(Run& run) {
  RunState& state = run.state;
  TextConsole& console = run.console;
  showRunPage(console);
  if (readConfiguration(run.file, state.config) == ConfigStatus::searchTextMissing) {
    run.summary.notEnoughData = true;
    showMessageAndWait(console, run.platform.keyboard, kNotEnoughDataLines,
                       run.platform.screenAfterTheRun);
    return;
  }
  state.inputs.push_back(run.file.identity());
  showWelcomeScreen(console, run.platform.clock);
  drawAnalysisWindow(console);
  state.lineTotal =
      countLogLines(run.file, state.config.logPath, [&] { console.refreshDisplay(); });
  state.inputs.push_back(run.file.identity());
  prepareGauge(console, state.gauge, state.lineTotal);
  // The lines scanned are kept as they are read: a scan that fails leaves those read so far.
  const auto afterLine = [&](std::int16_t linesScanned) {
    state.linesScanned = linesScanned;
    advanceGauge(console, state.gauge, linesScanned);
  };
  state.counters = scanLog(run.file, state.config, state.lineTotal, afterLine).counters;
  // The log as the scan read it: it may have been replaced since the count.
  state.inputs.push_back(run.file.identity());
  clearRunPage(console);
  // An interrupt waits until the report is closed: it is either untouched or whole. A failure
  // while writing leaves it open; finishRun closes it before letting interrupts through.
  holdBackInterruptions(run);
  // The date and time of the report's date line.
  const ClockReading now = run.platform.clock.now();
  writeReport(run.file, state.config, state.counters, now, state.inputs);
  letInterruptionsThrough(run);
  run.summary.reportWritten = true;
}

void trapError(Run& run, std::int16_t number) {
  TrapState& trap = run.state.trap;
  trap.entered = true;
  showStartPage(run.console);
  trap.errorNumber = number;
  run.platform.speaker.startTone(kToneHertz, kToneMilliseconds);
  if (number == err::fileNotFound) {
    run.console.writeText(kMissingFileMessage);
    run.console.endLine();
    return;
  }
  run.console.writeText(kGeneralMessageStart);
  if (number == err::outOfStringSpace) {
    run.console.writeText(run.outOfStringSpaceItem);
  } else {
    run.console.writeText(integerItem(number));
  }
  run.console.endLine();
  run.console.writeText(kGeneralMessageEnd);
  run.console.endLine();
}

void keepLateError(Run& run, std::int16_t number) {
  if (run.summary.lateError == 0) run.summary.lateError = number;
}

// The trap, once: a failure inside it is not trapped again but kept for the caller.
void enterTrap(Run& run, std::int16_t number) {
  try {
    trapError(run, number);
  } catch (const RunError& late) {
    keepLateError(run, late.number());
  } catch (const std::bad_alloc&) {
    keepLateError(run, err::outOfStringSpace);
  }
}

// The common end of every run. A failure here is not trapped; it is kept for the caller.
void finishRun(Run& run) {
  try {
    showStartPage(run.console);
  } catch (const RunError& error) {
    keepLateError(run, error.number());
  } catch (const std::bad_alloc&) {
    keepLateError(run, err::outOfStringSpace);
  }
  try {
    run.file.closeAllFiles();
  } catch (const RunError& error) {
    keepLateError(run, error.number());
  } catch (const std::bad_alloc&) {
    keepLateError(run, err::outOfStringSpace);
  }
  letInterruptionsThrough(run);
  // A message on a window that goes with the program is read before it goes; the files are
  // closed by then, and the trap's tone plays on.
  const bool messageShown = run.state.trap.entered || run.summary.notEnoughData;
  if (messageShown && messageLeft(false, run.platform.screenAfterTheRun).waitsForAKey) {
    try {
      waitBeforeTheWindowCloses(run.console, run.platform.keyboard, run.platform.clock);
    } catch (const RunError& error) {
      keepLateError(run, error.number());
    } catch (const std::bad_alloc&) {
      keepLateError(run, err::outOfStringSpace);
    }
  }
  run.platform.speaker.stopTone();
  run.console.endConsole();
}

// Tells of a failure the trap did not report, in pieces that need no memory of their own.
void tellLateError(ByteSink& errors, std::int16_t number) {
  char digits[8];
  const std::to_chars_result end = std::to_chars(std::begin(digits), std::end(digits), number);
  errors.write("jxkvsx: error ");
  errors.write(std::string_view(digits, static_cast<std::size_t>(end.ptr - digits)));
  errors.write(" (");
  errors.write(errorMeaning(number));
  errors.write(") at the end of the run; it was not reported above\n");
}

}  // namespace

void tellOutOfMemory(ByteSink& out) {
  // The number item as the trap writes it: a blank for the sign, the digits, a blank.
  char item[8] = {' '};
  const std::to_chars_result end =
      std::to_chars(item + 1, std::end(item) - 1, err::outOfStringSpace);
  *end.ptr = ' ';
  out.write(kGeneralMessageStart);
  out.write(std::string_view(item, static_cast<std::size_t>(end.ptr + 1 - item)));
  out.write("\n");
  out.write(kGeneralMessageEnd);
  out.write("\n");
}

RunOutcome runAnalyzer(Platform& platform) {
  TextConsole console(platform.display);
  RunState state;
  return runAnalyzer(platform, console, state);
}

RunOutcome runAnalyzer(Platform& platform, TextConsole& console, RunState& state) {
  RunOutcome summary;
  TextFile file(platform.files, platform.drives);
  const std::string outOfStringSpaceItem = integerItem(err::outOfStringSpace);
  Run run{platform, console, file, state, summary, outOfStringSpaceItem};
  std::string unexpected;
  try {
    performRun(run);
  } catch (const RunError& error) {
    enterTrap(run, error.number());
  } catch (const std::bad_alloc&) {
    enterTrap(run, err::outOfStringSpace);
  } catch (const std::exception& error) {
    unexpected = error.what();
  }
  finishRun(run);
  if (summary.lateError == err::outOfStringSpace && !state.trap.entered) {
    // Memory ran out as the run gave the screen back, after a run the trap never saw: the
    // trap's message for it, where the operator reads it.
    tellOutOfMemory(platform.errors);
  } else if (summary.lateError != 0) {
    tellLateError(platform.errors, summary.lateError);
  }
  if (!unexpected.empty()) {
    platform.errors.write("jxkvsx: unexpected failure: " + unexpected + "\n");
  }
  summary.exitStatus = 0;
  return summary;
}

}  // namespace jxkvsx
