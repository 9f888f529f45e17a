#include "host/drives_windows.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

namespace jxkvsx {
namespace {

TEST(HostDrives, EveryLetterIsItsOwnDriveUnlessTheHostMapsIt) {
  struct Case {
    const char* name;
    std::vector<DriveMapping> mappings;
    std::vector<std::pair<char, std::string>> changed;  // the roots that are not "X:/"
  };
  const Case cases[] = {
      {"nothing mapped", {}, {}},
      {"C: mapped to a board's directory", {{'C', "D:\\Boards\\C"}}, {{'C', "D:\\Boards\\C"}}},
      {"a letter in lower case, with slashes", {{'e', "c:/dosemu/e/"}}, {{'E', "c:/dosemu/e/"}}},
      {"a network share", {{'N', "\\\\server\\bbs"}}, {{'N', "\\\\server\\bbs"}}},
      {"a directory relative to the current one", {{'C', "Boards\\C"}}, {{'C', ""}}},
      {"one on the current drive", {{'D', "\\Boards"}}, {{'D', ""}}},
      {"a drive's own relative directory", {{'D', "E:Boards"}}, {{'D', ""}}},
      {"nothing at all", {{'C', ""}}, {{'C', ""}}},
  };
  for (const Case& c : cases) {
    const DriveTable drives = driveTableFrom(c.mappings, windowsDrives('D'), isAbsoluteWindowsPath);
    std::vector<std::pair<char, std::string>> changed;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
      if (drives.rootOf(letter) != std::string{letter, ':', '/'}) {
        changed.emplace_back(letter, drives.rootOf(letter));
      }
    }
    EXPECT_EQ(changed, c.changed) << "case " << c.name;
    EXPECT_EQ(drives.currentDrive, 'D') << "case " << c.name;
  }
}

}  // namespace
}  // namespace jxkvsx
