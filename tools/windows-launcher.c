// A stand-in for what starts jxkvsx.exe on Windows, for the Wine tests: it sets the hidden
// variables in which Windows keeps each drive's current directory ("=D:", as `cd /d D:\BBS`
// leaves it), then starts the program, with a console of its own when asked (as the desktop
// shell does when a program is double-clicked), waits for it and ends with its exit status.
// Built as explorer.exe, it is the shell as the program sees its parent.
//   new-console  a console made for the program (CREATE_NEW_CONSOLE)
//   own-console  the launcher's console, which it leaves before the program begins, so that
//                the console is the program's alone
//   otherwise    the launcher's console and standard handles, shared
// Usage: launcher.exe [new-console|own-console] [=X:=DIRECTORY]... PROGRAM.exe
#include <string.h>
#include <wchar.h>
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
  int next = 1;
  DWORD flags = 0;
  BOOL leaveConsole = FALSE;
  if (next < argc && wcscmp(argv[next], L"new-console") == 0) {
    flags = CREATE_NEW_CONSOLE;
    ++next;
  } else if (next < argc && wcscmp(argv[next], L"own-console") == 0) {
    flags = CREATE_SUSPENDED;
    leaveConsole = TRUE;
    ++next;
  }
  for (; next < argc && argv[next][0] == L'='; ++next) {
    wchar_t* value = wcschr(argv[next] + 1, L'=');
    if (value == NULL) return 2;
    *value = L'\0';
    if (!SetEnvironmentVariableW(argv[next], value + 1)) return 2;
  }
  if (next + 1 != argc) return 2;
  STARTUPINFOW startup;
  memset(&startup, 0, sizeof startup);
  startup.cb = sizeof startup;
  // Without a console of its own the program writes where the launcher does.
  const BOOL inherit = flags == 0;
  if (inherit) {
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  }
  PROCESS_INFORMATION process;
  if (!CreateProcessW(argv[next], NULL, NULL, NULL, inherit, flags, NULL, NULL, &startup,
                      &process)) {
    return 3;
  }
  if (leaveConsole) {
    FreeConsole();
    ResumeThread(process.hThread);
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 1;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return (int)status;
}
