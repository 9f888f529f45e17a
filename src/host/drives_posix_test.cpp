/*
 * Checks which letters hostDrives turns into drives and which roots they get, first on an
 * in-memory file system, then on real directories, a file and a symbolic link under /tmp. Both
 * tests reduce the table to letter and root pairs with rootsOf, so an unexpected extra drive fails
 * as surely as a missing one. The second test deletes its directory before it compares, so the
 * comparison rests on the table alone, not on the disk.
 */
#include "host/drives_posix.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "host/file_system_posix.h"
#include "testing/fakes.h"

namespace jxkvsx {
namespace {

using testing::MemoryFileSystem;

// Every letter with a root, in order.
std::vector<std::pair<char, std::string>> rootsOf(const DriveTable& drives) {
  std::vector<std::pair<char, std::string>> roots;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    // An empty root marks a letter that is no drive.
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
  files.addFile("/srv/file.txt", "x");
  files.setWorkingDirectory("/");
  struct Case {
    const char* name;
    std::vector<DriveMapping> mappings;
    std::vector<std::pair<char, std::string>> roots;  // every letter with a root, in order
  };
  // A refused mapping also takes away the default: C: mapped to "" leaves no roots at all, while a
  // refused D: still leaves C: at "/". Roots are expected exactly as spelled, trailing slash
  // included; only the letter changes case.
  const Case cases[] = {
      {"nothing mapped", {}, {{'C', "/"}}},
      {"C: mapped", {{'C', "/srv/bbs/c"}}, {{'C', "/srv/bbs/c"}}},
      {"a letter in lower case", {{'c', "/srv/bbs/c/"}}, {{'C', "/srv/bbs/c/"}}},
      {"two more drives", {{'D', "/mnt/d"}, {'Z', "/"}}, {{'C', "/"}, {'D', "/mnt/d"}, {'Z', "/"}}},
      {"C: mapped to nothing", {{'C', ""}}, {}},
      {"C: mapped to a relative directory", {{'C', "srv/bbs/c"}}, {}},
      {"D: mapped to a relative directory", {{'D', "./d"}}, {{'C', "/"}}},
      {"C: mapped to a directory that is missing", {{'C', "/srv/none"}}, {}},
      {"D: mapped to a file", {{'D', "/srv/file.txt"}}, {{'C', "/"}}},
      {"no drive letter", {{'1', "/one"}, {'@', "/at"}}, {{'C', "/"}}},
  };
  for (const Case& c : cases) {
    const DriveTable drives = hostDrives(c.mappings, files);
    EXPECT_EQ(rootsOf(drives), c.roots) << "case " << c.name;
    // This holds even in the cases where C: has lost its root.
    EXPECT_EQ(drives.currentDrive, 'C') << "case " << c.name;
  }
}

// The table the program builds at its start, on the real file system.
TEST(HostDrives, OnlyDirectoriesThereAtTheStartAreDrives) {
  char pattern[] = "/tmp/jxdrivesXXXXXX";
  // mkdtemp writes the final name over the X's, so the pattern has to be a writable array.
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::filesystem::path dir = pattern;
  std::filesystem::create_directory(dir / "c");
  std::ofstream(dir / "file.txt") << "x";
  std::filesystem::create_directory_symlink(dir / "c", dir / "link");
  HostFileSystem files;
  const DriveMapping mappings[] = {
      {'C', (dir / "c").string()},      {'D', (dir / "file.txt").string()},
      {'E', (dir / "none").string()},   {'F', (dir / "link").string()},
      {'G', (dir / "c" / "").string()},
  };
  const DriveTable drives = hostDrives(mappings, files);
  std::filesystem::remove_all(dir);
  // F: keeps the path of the link itself, not that of the directory it leads to.
  EXPECT_EQ(rootsOf(drives), (std::vector<std::pair<char, std::string>>{
                                 {'C', (dir / "c").string()},
                                 {'F', (dir / "link").string()},
                                 {'G', (dir / "c" / "").string()},
                             }));
}

}  // namespace
}  // namespace jxkvsx
