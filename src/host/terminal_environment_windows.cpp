/*
 * Finds out whether someone sees the console on standard output, whether its window closes with
 * the program, and what the display is told of the terminal. consoleFactsOfTheProcess asks
 * Windows, while consoleIsSeen and screenAfterTheRunFor only reason over the facts they are given.
 * readTerminalEnvironment goes by the console already taken, not by those facts.
 */
#include "host/terminal_environment_windows.h"

#include <windows.h>

// After windows.h, whose types it takes.
#include <tlhelp32.h>

#include <cstdlib>
#include <string_view>

namespace jxkvsx {
namespace {

// Whether the parent of this process runs explorer.exe, as the process list says.
bool parentIsTheShell() {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return false;
  const DWORD self = GetCurrentProcessId();
  DWORD parent = 0;
  PROCESSENTRY32W entry{};
  // Process32FirstW fails unless dwSize holds the structure's size.
  entry.dwSize = sizeof entry;
  // The first pass finds this process and with it the parent's id; 0 stands for not found, and
  // then the second pass does not run its body.
  for (BOOL more = Process32FirstW(snapshot, &entry); more && parent == 0;
       more = Process32NextW(snapshot, &entry)) {
    if (entry.th32ProcessID == self) parent = entry.th32ParentProcessID;
  }
  bool shell = false;
  entry.dwSize = sizeof entry;
  // Starts again from the first entry, since the parent may be listed before this process.
  for (BOOL more = Process32FirstW(snapshot, &entry); more && parent != 0;
       more = Process32NextW(snapshot, &entry)) {
    if (entry.th32ProcessID == parent) {
      // TRUE ignores case, so "Explorer.EXE" matches too.
      shell = CompareStringOrdinal(entry.szExeFile, -1, L"explorer.exe", -1, TRUE) == CSTR_EQUAL;
      break;
    }
  }
  CloseHandle(snapshot);
  return shell;
}

}  // namespace

ConsoleFacts consoleFactsOfTheProcess() {
  ConsoleFacts facts;
  DWORD mode = 0;
  // GetConsoleMode fails on a handle that is no console, which makes it the test for one.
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
  // Two slots are enough to tell one process from several: with more attached, the call returns
  // the number of slots needed, which is above 1. It returns 0 when it fails, and the screen then
  // counts as staying.
  DWORD processes[2] = {};
  facts.consoleProcesses = GetConsoleProcessList(processes, 2);
  // The process list is read only for a console that could close with the program.
  if (facts.consoleProcesses == 1) facts.startedByTheShell = parentIsTheShell();
  return facts;
}

ScreenAfterTheRun screenAfterTheRunFor(const ConsoleFacts& facts) {
  if (consoleIsSeen(facts) && facts.consoleProcesses == 1 && facts.startedByTheShell) {
    return ScreenAfterTheRun::closesWithTheRun;
  }
  return ScreenAfterTheRun::stays;
}

bool consoleIsSeen(const ConsoleFacts& facts) {
  if (!facts.outputIsConsole || !facts.windowStationVisible || !facts.hasWindow) return false;
  // A hidden window counts as seen when its class is not the console host's, as with a pseudo
  // console.
  return facts.windowVisible || !facts.ownWindow;
}

TerminalEnvironment readTerminalEnvironment(const TakenConsole* console) {
  TerminalEnvironment environment;
  environment.outputIsTerminal = console != nullptr;
  if (console != nullptr && console->virtualTerminal()) environment.term = kConsoleTerminalType;
  if (const char* colorterm = std::getenv("COLORTERM")) environment.colorterm = colorterm;
  environment.localeCodeset = "UTF-8";
  return environment;
}

}  // namespace jxkvsx
