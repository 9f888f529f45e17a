/*
 * Collects the mappings by asking Windows for a variable's size first, then for its text.
 */
#include "host/drive_mappings_windows.h"

#include <windows.h>

#include <string>

#include "host/utf16_windows.h"

namespace jxkvsx {

std::vector<DriveMapping> driveMappingsOfTheEnvironment() {
  std::vector<DriveMapping> mappings;
  std::wstring name = L"JXKVSX_DRIVE_?";
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    name.back() = static_cast<wchar_t>(letter);
    const DWORD size = GetEnvironmentVariableW(name.c_str(), nullptr, 0);
    if (size == 0) continue;
    std::wstring directory(size, L'\0');
    // The size counts the ending null but this call's result does not: `D:\C` gives 5, then 4, so
    // the resize cuts the null off.
    directory.resize(GetEnvironmentVariableW(name.c_str(), directory.data(), size));
    mappings.emplace_back(letter, utf8Of(directory));
  }
  return mappings;
}

}  // namespace jxkvsx
