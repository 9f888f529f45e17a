// Holds a file open for writing as another program would, for the whole runs under Wine:
//   jxkvsx_hold_file FILE shared     as a live board keeps its log: others may read it
//   jxkvsx_hold_file FILE exclusive  nobody else may open it at all
// It says "held" on standard output once the file is open, and keeps it open until its standard
// input ends. Exit status 1 when the file cannot be opened, 2 for a usage error.

#include <windows.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc != 3 ||
      (std::strcmp(argv[2], "shared") != 0 && std::strcmp(argv[2], "exclusive") != 0)) {
    std::fputs("usage: jxkvsx_hold_file FILE shared|exclusive\n", stderr);
    return 2;
  }
  const DWORD share = std::strcmp(argv[2], "shared") == 0 ? FILE_SHARE_READ : 0;
  const HANDLE file =
      CreateFileA(argv[1], FILE_APPEND_DATA, share, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "jxkvsx_hold_file: cannot open %s (%lu)\n", argv[1], GetLastError());
    return 1;
  }
  std::fputs("held\n", stdout);
  std::fflush(stdout);
  char byte = 0;
  DWORD got = 0;
  while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), &byte, 1, &got, nullptr) && got == 1) {
  }
  CloseHandle(file);
  return 0;
}
