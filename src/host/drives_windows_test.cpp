#include "host/drives_windows.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/file_system_windows.h"
#include "host/utf16_windows.h"

namespace jxkvsx {
namespace {

constexpr std::uint32_t kEveryDrive = (1u << 26) - 1;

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
    const DriveTable drives =
        driveTableFrom(c.mappings, windowsDrives('D', kEveryDrive), isAbsoluteWindowsPath);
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

// A letter the machine has no drive for is none, so that a path on it is refused before its
// names; the current drive is always one.
TEST(HostDrives, OnlyTheDrivesThereAreAreDrives) {
  const DriveTable drives = windowsDrives('d', (1u << ('C' - 'A')) | (1u << ('Z' - 'A')));
  std::string letters;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (!drives.rootOf(letter).empty()) letters.push_back(letter);
  }
  EXPECT_EQ(letters, "CDZ");
  EXPECT_EQ(drives.currentDrive, 'D');
  EXPECT_EQ(drives.rootOf('Z'), "Z:/");
  EXPECT_EQ(drives.readings, NameReadings::codePage437First);
}

TEST(HostDrives, ADrivesCurrentDirectoryIsTheNamesBelowItsRoot) {
  struct Case {
    char letter;
    const wchar_t* full;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {'D', L"D:\\", {}},
      {'D', L"D:\\BBS\\", {"BBS"}},
      {'d', L"D:\\BBS", {"BBS"}},
      {'D', L"d:\\Board Files\\Caf\u00e9", {"Board Files", "Caf\xC3\xA9"}},
      {'E', L"D:\\BBS", {}},  // not on the drive asked about
      {'D', L"\\\\server\\share\\BBS", {}},
      {'D', L"", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(directoriesBelowTheRoot(c.letter, c.full), c.names) << "case " << utf8Of(c.full);
  }
}

// The hidden "=C:" variable that `cd /d C:\WINDOWS` leaves is where C: goes on from when it is
// not the current drive; a mapped C: starts at its root.
TEST(HostDrives, TheCurrentDirectoryWindowsKeepsForEachDrive) {
  HostFileSystem files;
  if (currentDriveOfTheProcess() == 'C') GTEST_SKIP() << "the tests run on drive C:";
  ASSERT_TRUE(SetEnvironmentVariableW(L"=C:", L"C:\\windows"));
  const DriveTable drives = hostDrives({}, files);
  EXPECT_EQ(drives.currentDirectoryOf('C'), (std::vector<std::string>{"windows"}));
  EXPECT_TRUE(drives.currentDirectoryOf(drives.currentDrive).empty());
  const DriveMapping mapped[] = {{'C', "C:\\windows"}};
  EXPECT_TRUE(hostDrives(mapped, files).currentDirectoryOf('C').empty());
  SetEnvironmentVariableW(L"=C:", nullptr);
  EXPECT_TRUE(hostDrives({}, files).currentDirectoryOf('C').empty()) << "C:'s root";
}

}  // namespace
}  // namespace jxkvsx
