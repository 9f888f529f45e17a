/*
 * Splits the process's wide command line with the Windows parser.
 */
#include "host/command_line_windows.h"

#include <windows.h>

#include "host/utf16_windows.h"

namespace jxkvsx {

std::vector<std::string> commandLineArguments() {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(utf8Of(wide[i]));
  // Frees the array and its strings together, once copied.
  LocalFree(wide);
  return arguments;
}

}  // namespace jxkvsx
