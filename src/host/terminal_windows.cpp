#include "host/terminal_windows.h"

#include <windows.h>

#include <mutex>
#include <string>

namespace jxkvsx {
namespace {

constexpr int kInterruptStatus = 128 + 2;   // SIGINT
constexpr int kHangUpStatus = 128 + 1;      // SIGHUP
constexpr int kTerminateStatus = 128 + 15;  // SIGTERM

// The control handler can reach no object of main's, so what it needs lives here, and nowhere
// else in the program: the bytes and the console modes that give the console back, and whether
// an ending must wait. The handler's thread and the run's agree through `lock`: every part is
// written and read under it, and the program is ended under it, so that an ending never finds
// a part half-written or cuts a write of the display in two.
struct ControlState {
  std::mutex lock;
  std::string screenRestore;
  std::string bellRestore;
  // Standard output's console while a WindowsConsole has it, and what to put back.
  HANDLE output = nullptr;
  DWORD outputMode = 0;
  UINT outputCodePage = 0;
  bool consoleTaken = false;
  // The display is writing (stops held) or the report is open (interruptions held back).
  bool writing = false;
  bool heldBack = false;
  // The status of an ending that came while it had to wait; 0 when none did.
  int pendingStatus = 0;
};

ControlState& controlState() {
  static ControlState state;
  return state;
}

void writeAll(HANDLE handle, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD written = 0;
    if (!WriteFile(handle, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &written,
                   nullptr) ||
        written == 0) {
      return;
    }
    done += written;
  }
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

// With the lock held: what the display and the speaker changed, then the console's modes, and
// the end, as the signal's default action would end the program on Linux: at once, without
// running anything more of the run.
[[noreturn]] void endProgram(ControlState& state, int status) {
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  writeAll(output, state.screenRestore);
  writeAll(output, state.bellRestore);
  giveConsoleBack(state);
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
  for (;;) Sleep(INFINITE);
}

BOOL WINAPI onControlEvent(DWORD event) {
  const int status = statusOfControlEvent(event);
  if (status == 0) return FALSE;
  ControlState& state = controlState();
  {
    std::lock_guard held(state.lock);
    if (!state.writing && !state.heldBack) endProgram(state, status);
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
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    writeAll(output, state.screenRestore);
    writeAll(output, state.bellRestore);
    giveConsoleBack(state);
    state.lock.unlock();
  }
  return EXCEPTION_CONTINUE_SEARCH;
}

// With the lock held, after the run's thread let something through.
void endIfPending(ControlState& state) {
  if (!state.writing && !state.heldBack && state.pendingStatus != 0) {
    endProgram(state, state.pendingStatus);
  }
}

}  // namespace

ConsoleFacts consoleFactsOfTheProcess() {
  ConsoleFacts facts;
  DWORD mode = 0;
  facts.outputIsConsole = GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
  USEROBJECTFLAGS flags{};
  DWORD needed = 0;
  facts.windowStationVisible = GetUserObjectInformationW(GetProcessWindowStation(), UOI_FLAGS,
                                                         &flags, sizeof flags, &needed) != 0 &&
                               (flags.dwFlags & WSF_VISIBLE) != 0;
  const HWND window = GetConsoleWindow();
  facts.hasWindow = window != nullptr;
  if (window != nullptr) {
    facts.windowVisible = IsWindowVisible(window) != 0;
    wchar_t className[64] = {};
    GetClassNameW(window, className, 64);
    facts.ownWindow = std::wstring_view(className) == L"ConsoleWindowClass";
  }
  return facts;
}

bool consoleIsSeen(const ConsoleFacts& facts) {
  if (!facts.outputIsConsole || !facts.windowStationVisible || !facts.hasWindow) return false;
  return facts.windowVisible || !facts.ownWindow;
}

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

void installConsoleControlHandler() {
  SetConsoleCtrlHandler(onControlEvent, TRUE);
  SetUnhandledExceptionFilter(onCrash);
}

WindowsConsole::WindowsConsole() {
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

WindowsConsole::~WindowsConsole() {
  ControlState& state = controlState();
  std::lock_guard held(state.lock);
  giveConsoleBack(state);
}

void ConsoleGuard::setScreenRestore(std::string_view bytes) {
  ControlState& state = controlState();
  std::lock_guard held(state.lock);
  state.screenRestore.assign(bytes);
}

void ConsoleGuard::setBellRestore(std::string_view bytes) {
  ControlState& state = controlState();
  std::lock_guard held(state.lock);
  state.bellRestore.assign(bytes);
}

void ConsoleGuard::holdStops() {
  ControlState& state = controlState();
  std::lock_guard held(state.lock);
  state.writing = true;
}

void ConsoleGuard::letStopsThrough() {
  ControlState& state = controlState();
  std::lock_guard held(state.lock);
  state.writing = false;
  endIfPending(state);
}

void ConsoleInterruptions::holdBack() {
  ControlState& state = controlState();
  std::lock_guard held(state.lock);
  state.heldBack = true;
}

void ConsoleInterruptions::letThrough() {
  ControlState& state = controlState();
  std::lock_guard held(state.lock);
  state.heldBack = false;
  endIfPending(state);
}

TerminalSize WindowsTerminalWindow::size() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  TerminalSize size;
  if (GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info)) {
    const int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
    const int columns = info.srWindow.Right - info.srWindow.Left + 1;
    if (rows > 0 && columns > 0) size = TerminalSize{rows, columns};
  }
  last_ = size;
  known_ = true;
  return size;
}

bool WindowsTerminalWindow::takeResize() {
  if (!known_) {
    size();
    return false;
  }
  const TerminalSize before = last_;
  return size() != before;
}

}  // namespace jxkvsx
