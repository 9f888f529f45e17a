#include "host/signals_windows.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <mutex>
#include <string>

#include "host/fd_sink_windows.h"

namespace jxkvsx {
namespace {

constexpr int kInterruptStatus = 128 + 2;   // SIGINT
constexpr int kHangUpStatus = 128 + 1;      // SIGHUP
constexpr int kTerminateStatus = 128 + 15;  // SIGTERM

// The C library's descriptor of standard output.
constexpr int kStandardOutput = 1;

// The handler's thread and the run's agree through `lock`: every part is written and read under
// it, and the program is ended under it, so that an ending never finds a part half-written or
// cuts a write of the display in two.
struct ControlState {
  std::mutex lock;
  std::string screenRestore;
  // Standard output's console while a TakenConsole has it, and what to put back.
  HANDLE output = nullptr;
  DWORD outputMode = 0;
  UINT outputCodePage = 0;
  bool consoleTaken = false;
  // The display is writing or the report is open.
  bool displayWrites = false;
  bool reportOpen = false;
  // The status of an ending that came while it had to wait; 0 when none did.
  int pendingStatus = 0;
};

ControlState& controlState() {
  static ControlState state;
  return state;
}

bool& waitOf(ControlState& state, EndingWait why) {
  return why == EndingWait::displayWrites ? state.displayWrites : state.reportOpen;
}

// The keys typed during the run belong to it, not to the shell that reads the console next.
void dropTypedKeys() {
  const HANDLE input =
      CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (input == INVALID_HANDLE_VALUE) return;
  FlushConsoleInputBuffer(input);
  CloseHandle(input);
}

// With the lock held.
void giveConsoleBack(ControlState& state) {
  if (!state.consoleTaken) return;
  SetConsoleMode(state.output, state.outputMode);
  SetConsoleOutputCP(state.outputCodePage);
  state.consoleTaken = false;
  dropTypedKeys();
}

// With the lock held: what the display changed, then the console's modes.
void giveEverythingBack(ControlState& state) {
  writeAll(kStandardOutput, state.screenRestore);
  giveConsoleBack(state);
}

// With the lock held: everything given back, and the end, as the signal's default action would
// end the program on Linux: at once, without running anything more of the run.
[[noreturn]] void endProgram(ControlState& state, int status) {
  giveEverythingBack(state);
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
  for (;;) Sleep(INFINITE);
}

bool endingWaits(const ControlState& state) {
  return state.displayWrites || state.reportOpen;
}

BOOL WINAPI onControlEvent(DWORD event) {
  const int status = statusOfControlEvent(event);
  if (status == 0) return FALSE;
  ControlState& state = controlState();
  {
    std::lock_guard held(state.lock);
    if (!endingWaits(state)) endProgram(state, status);
    if (state.pendingStatus == 0) state.pendingStatus = status;
  }
  // The run's thread ends the program when it lets the event through. Windows ends a process
  // as soon as the handler of a closed window, a logoff or a shutdown returns: that one waits.
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) return TRUE;
  for (;;) Sleep(INFINITE);
}

// A crash (an access violation, a division by zero) gives the console back before the program
// dies of it, unless it came while the console was being given back already.
LONG WINAPI onCrash(EXCEPTION_POINTERS* /*exception*/) {
  ControlState& state = controlState();
  if (state.lock.try_lock()) {
    giveEverythingBack(state);
    state.lock.unlock();
  }
  return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

int statusOfControlEvent(unsigned long event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      return kInterruptStatus;
    case CTRL_CLOSE_EVENT:
      return kHangUpStatus;
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      return kTerminateStatus;
    default:
      return 0;
  }
}

void installSignalHandlers() {
  // The restore parts go out as they are.
  _setmode(kStandardOutput, _O_BINARY);
  SetConsoleCtrlHandler(onControlEvent, TRUE);
  SetUnhandledExceptionFilter(onCrash);
}

void keepRestorePart(RestorePart part, std::string_view bytes) {
  ControlState& state = controlState();
  std::lock_guard held(state.lock);
  if (part == RestorePart::screen) state.screenRestore.assign(bytes);
}

void holdEndings(EndingWait why) {
  ControlState& state = controlState();
  std::lock_guard held(state.lock);
  waitOf(state, why) = true;
}

void letEndingsThrough(EndingWait why) {
  ControlState& state = controlState();
  std::lock_guard held(state.lock);
  waitOf(state, why) = false;
  if (!endingWaits(state) && state.pendingStatus != 0) endProgram(state, state.pendingStatus);
}

TakenConsole::TakenConsole() {
  ControlState& state = controlState();
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (!GetConsoleMode(output, &mode)) return;
  std::lock_guard held(state.lock);
  state.output = output;
  state.outputMode = mode;
  state.outputCodePage = GetConsoleOutputCP();
  state.consoleTaken = true;
  virtualTerminal_ = SetConsoleMode(output, mode | ENABLE_PROCESSED_OUTPUT |
                                                ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
  SetConsoleOutputCP(CP_UTF8);
}

TakenConsole::~TakenConsole() {
  ControlState& state = controlState();
  std::lock_guard held(state.lock);
  giveConsoleBack(state);
}

}  // namespace jxkvsx
