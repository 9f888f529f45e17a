/*
 * Checks how drive tables are built from mappings, how letters are looked up in them, and which
 * host paths pass as a drive's root. The mapping tests fill a table by hand, pass it as the
 * defaults and read the result back through the lookups. Only the root check needs a file system,
 * and it gets one in memory.
 */
#include "files/drive_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "testing/fakes.h"

namespace jxkvsx {
namespace {

using testing::MemoryFileSystem;

// Every letter with a root, in order.
std::vector<std::pair<char, std::string>> rootsOf(const DriveTable& drives) {
  std::vector<std::pair<char, std::string>> roots;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (!drives.rootOf(letter).empty()) roots.emplace_back(letter, drives.rootOf(letter));
  }
  return roots;
}

TEST(DriveTable, MappingsReplaceTheRootsOfTheirLetters) {
  DriveTable defaults;
  defaults.roots['C' - 'A'] = "/";
  defaults.roots['D' - 'A'] = "/d";
  // Not the 'C' a new DriveTable starts with, so a result built afresh instead of from the
  // defaults would show.
  defaults.currentDrive = 'D';
  const std::set<std::string> usable = {"/a", "/b"};
  struct Case {
    const char* name;
    std::vector<DriveMapping> mappings;
    std::vector<std::pair<char, std::string>> roots;
  };
  // In "the later mapping of a letter", 'E' first gets "/a"; then 'e' folds to the same index 4,
  // and "/nope", which is not in the usable set, leaves the drive without a root instead of
  // keeping "/a".
  const Case cases[] = {
      {"nothing mapped", {}, {{'C', "/"}, {'D', "/d"}}},
      {"a new drive", {{'E', "/a"}}, {{'C', "/"}, {'D', "/d"}, {'E', "/a"}}},
      {"a letter in lower case", {{'d', "/b"}}, {{'C', "/"}, {'D', "/b"}}},
      {"a directory that cannot be a root", {{'C', "/nope"}}, {{'D', "/d"}}},
      {"nothing at all", {{'C', ""}}, {{'D', "/d"}}},
      {"the later mapping of a letter", {{'E', "/a"}, {'e', "/nope"}}, {{'C', "/"}, {'D', "/d"}}},
      {"the later mapping, usable",
       {{'E', "/nope"}, {'E', "/b"}},
       {{'C', "/"}, {'D', "/d"}, {'E', "/b"}}},
      {"no drive letter",
       {{'1', "/a"}, {'@', "/a"}, {'[', "/a"}, {'`', "/a"}, {'{', "/a"}},
       {{'C', "/"}, {'D', "/d"}}},
  };
  for (const Case& c : cases) {
    // The roots alone cannot tell whether the check was asked about an empty directory, as "" is
    // not in the usable set and would be refused anyway.
    std::vector<std::string> asked;
    const DriveTable drives =
        driveTableFrom(c.mappings, defaults, [&](const std::string& directory) {
          asked.push_back(directory);
          return usable.count(directory) != 0;
        });
    EXPECT_EQ(rootsOf(drives), c.roots) << "case " << c.name;
    EXPECT_EQ(drives.currentDrive, 'D') << "case " << c.name;
    for (const std::string& directory : asked) {
      EXPECT_FALSE(directory.empty()) << "case " << c.name << ": an empty mapping is no root";
    }
  }
}

// A mapped letter is another drive than the one whose current directory the host kept.
TEST(DriveTable, AMappedDriveStartsAtItsRoot) {
  DriveTable defaults;
  defaults.roots['D' - 'A'] = "D:/";
  defaults.roots['E' - 'A'] = "E:/";
  defaults.currentDirectories['D' - 'A'] = {"BBS", "Logs"};
  defaults.currentDirectories['E' - 'A'] = {"Files"};
  // The mapping is in lower case and E has none, so D must lose its directories through the folded
  // index while E keeps its own.
  const DriveMapping mappings[] = {{'d', "/srv/d"}};
  const DriveTable drives =
      driveTableFrom(mappings, defaults, [](const std::string&) { return true; });
  EXPECT_EQ(drives.rootOf('D'), "/srv/d");
  EXPECT_TRUE(drives.currentDirectoryOf('D').empty());
  EXPECT_EQ(drives.currentDirectoryOf('e'), (std::vector<std::string>{"Files"}));
  EXPECT_TRUE(drives.currentDirectoryOf('1').empty()) << "no drive letter";
}

TEST(DriveTable, ALetterIsLookedUpInEitherCaseAndNothingElseIsADrive) {
  DriveTable drives;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    drives.roots[static_cast<std::size_t>(letter - 'A')] = std::string("/") + letter;
  }
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    // Lower case lies 32 above upper case in ASCII: 'a' is 97 and must find the root stored for
    // 'A', 65.
    EXPECT_EQ(drives.rootOf(letter), std::string("/") + static_cast<char>(letter - 32));
    EXPECT_TRUE(isDriveLetter(letter));
  }
  // The bytes next to the letters, and those one case bit away from them.
  for (char c : {'@', '[', '`', '{', '0', '\0', '\xC1', '\xE1'}) {
    // Every letter has a root here, so a byte wrongly taken for one would find a name: \xC1
    // without its high bit is 'A' and would give "/A".
    EXPECT_EQ(drives.rootOf(c), "") << "byte " << static_cast<int>(c);
    EXPECT_FALSE(isDriveLetter(c)) << "byte " << static_cast<int>(c);
  }
}

TEST(DriveTable, ARootMustBeADirectoryNow) {
  MemoryFileSystem files;
  files.addFile("/srv/bbs/LOG.TXT", "x");
  files.addDirectory("/srv/held");
  // The directory exists, so only the failing status call can make the answer false.
  files.failOn("/srv/held", MemoryFileSystem::Operation::status, HostError::accessDenied);
  EXPECT_TRUE(isDirectoryOn(files, "/srv/bbs"));
  EXPECT_TRUE(isDirectoryOn(files, "/srv/bbs/"));
  EXPECT_TRUE(isDirectoryOn(files, "/"));
  EXPECT_FALSE(isDirectoryOn(files, "/srv/bbs/LOG.TXT"));
  EXPECT_FALSE(isDirectoryOn(files, "/srv/none"));
  EXPECT_FALSE(isDirectoryOn(files, "/srv/held")) << "a directory the host will not tell of";
}

}  // namespace
}  // namespace jxkvsx
