#include "host/drive_mappings_windows.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace jxkvsx {
namespace {

TEST(DriveMappingsOfTheEnvironment, EveryLetterSetInOrderInUtf8) {
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::wstring name = L"JXKVSX_DRIVE_" + std::wstring(1, static_cast<wchar_t>(letter));
    SetEnvironmentVariableW(name.c_str(), nullptr);
  }
  SetEnvironmentVariableW(L"JXKVSX_DRIVE_Z", L"Z:\\srv\\z");
  // U+96EA is in no code page 437 name, and can be mapped all the same.
  SetEnvironmentVariableW(L"JXKVSX_DRIVE_C", L"D:\\Caf\u00e9");
  SetEnvironmentVariableW(L"JXKVSX_DRIVE_D", L"D:\\\u96EA");
  const std::vector<DriveMapping> expected = {
      {'C', "D:\\Caf\xC3\xA9"}, {'D', "D:\\\xE9\x9B\xAA"}, {'Z', "Z:\\srv\\z"}};
  EXPECT_EQ(driveMappingsOfTheEnvironment(), expected);
}

}  // namespace
}  // namespace jxkvsx
