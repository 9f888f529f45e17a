#include "host/drives_posix.h"

#include <gtest/gtest.h>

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

TEST(HostDrives, BuiltFromWhatTheHostSays) {
  // The relative directories are there as well, from the working directory: they still name no
  // drive, since they would move with it.
  MemoryFileSystem files;
  files.addDirectory("/srv/bbs/c");
  files.addDirectory("/mnt/d");
  files.addDirectory("/d");
  files.setWorkingDirectory("/");
  struct Case {
    const char* name;
    std::vector<DriveMapping> mappings;
    std::vector<std::pair<char, std::string>> roots;  // every letter with a root, in order
  };
  const Case cases[] = {
      {"nothing mapped", {}, {{'C', "/"}}},
      {"C: mapped", {{'C', "/srv/bbs/c"}}, {{'C', "/srv/bbs/c"}}},
      {"a letter in lower case", {{'c', "/srv/bbs/c/"}}, {{'C', "/srv/bbs/c/"}}},
      {"two more drives", {{'D', "/mnt/d"}, {'Z', "/"}}, {{'C', "/"}, {'D', "/mnt/d"}, {'Z', "/"}}},
      {"C: mapped to nothing", {{'C', ""}}, {}},
      {"C: mapped to a relative directory", {{'C', "srv/bbs/c"}}, {}},
      {"D: mapped to a relative directory", {{'D', "./d"}}, {{'C', "/"}}},
      {"no drive letter", {{'1', "/one"}, {'@', "/at"}}, {{'C', "/"}}},
  };
  for (const Case& c : cases) {
    const DriveTable drives = hostDrives(c.mappings, files);
    EXPECT_EQ(rootsOf(drives), c.roots) << "case " << c.name;
    EXPECT_EQ(drives.currentDrive, 'C') << "case " << c.name;
  }
}

}  // namespace
}  // namespace jxkvsx
