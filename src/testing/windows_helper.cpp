// A helper of the whole runs under Wine, doing what another program or the console would:
//   jxkvsx_windows_helper hold FILE shared     holds FILE open for writing as a live board keeps
//                                              its log, letting others read it
//   jxkvsx_windows_helper hold FILE exclusive  holds FILE open letting nobody else open it
//   jxkvsx_windows_helper modes                prints the console's output mode and code page
//   jxkvsx_windows_helper interrupt held|writing
//       sends itself Ctrl-C while the interruptions are held back (as around the report) or
//       while the display writes, says "held" a second later, then lets it through: the
//       console's guard then writes "restored" and the program ends with status 130.
//   jxkvsx_windows_helper crash
//       takes the console as a run does and then crashes with an access violation.
// "hold" says "held" once the file is open and keeps it open until its standard input ends.
// Exit status 1 when something fails, 2 for a usage error.

#include <windows.h>

#include <cstdio>
#include <string_view>

#include "host/interruptions_windows.h"
#include "host/signals_windows.h"
#include "host/terminal_guard_windows.h"

namespace {

void say(std::string_view text) {
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written,
            nullptr);
}

int hold(const char* path, std::string_view mode) {
  const DWORD share = mode == "shared" ? FILE_SHARE_READ : 0;
  const HANDLE file =
      CreateFileA(path, FILE_APPEND_DATA, share, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "jxkvsx_windows_helper: cannot open %s (%lu)\n", path, GetLastError());
    return 1;
  }
  say("held\n");
  char byte = 0;
  DWORD got = 0;
  while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), &byte, 1, &got, nullptr) && got == 1) {
  }
  CloseHandle(file);
  return 0;
}

int modes() {
  DWORD mode = 0;
  if (!GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode)) return 1;
  char text[80];
  const int length = std::snprintf(text, sizeof text, "output mode %lu, code page %u\r\n", mode,
                                   GetConsoleOutputCP());
  say(std::string_view(text, static_cast<std::size_t>(length)));
  return 0;
}

int interrupt(std::string_view what) {
  jxkvsx::installSignalHandlers();
  jxkvsx::HostTerminalGuard guard;
  jxkvsx::HostInterruptions interruptions;
  guard.setScreenRestore("restored\r\n");
  if (what == "held") {
    interruptions.holdBack();
  } else {
    guard.holdStops();
  }
  if (!GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) return 1;
  Sleep(1000);
  say("held\r\n");
  if (what == "held") {
    interruptions.letThrough();
  } else {
    guard.letStopsThrough();
  }
  say("not ended\r\n");
  return 0;
}

int crash() {
  jxkvsx::installSignalHandlers();
  jxkvsx::TakenConsole console;
  jxkvsx::HostTerminalGuard guard;
  guard.setScreenRestore("restored\r\n");
  say("taken\r\n");
  volatile int* nowhere = nullptr;
  return *nowhere;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view command = argc > 1 ? argv[1] : "";
  const std::string_view mode = argc > 3 ? argv[3] : "";
  if (command == "hold" && argc == 4 && (mode == "shared" || mode == "exclusive")) {
    return hold(argv[2], mode);
  }
  if (command == "modes" && argc == 2) return modes();
  if (command == "crash" && argc == 2) return crash();
  const std::string_view what = argc > 2 ? argv[2] : "";
  if (command == "interrupt" && argc == 3 && (what == "held" || what == "writing")) {
    return interrupt(what);
  }
  std::fputs(
      "usage: jxkvsx_windows_helper hold FILE shared|exclusive | modes | interrupt held|writing\n",
      stderr);
  return 2;
}
