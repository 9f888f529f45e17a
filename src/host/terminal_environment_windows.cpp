#include "host/terminal_environment_windows.h"

#include <windows.h>

#include <cstdlib>
#include <string_view>

namespace jxkvsx {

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

TerminalEnvironment readTerminalEnvironment(const TakenConsole* console) {
  TerminalEnvironment environment;
  environment.outputIsTerminal = console != nullptr;
  if (console != nullptr && console->virtualTerminal()) environment.term = kConsoleTerminalType;
  if (const char* colorterm = std::getenv("COLORTERM")) environment.colorterm = colorterm;
  environment.localeCodeset = "UTF-8";
  return environment;
}

}  // namespace jxkvsx
