#pragma once

#include <array>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "files/file_system.h"

namespace jxkvsx {

// In which order the two readings of a name with bytes from 80h up are looked up on a host.
enum class NameReadings {
  // The bytes as written, then the UTF-8 form of their code page 437 reading: a POSIX host,
  // whose names are bytes.
  asWrittenFirst,
  // The UTF-8 form of the code page 437 reading, then the bytes as written when they are valid
  // UTF-8: Windows, whose names are characters and whose host paths are UTF-8 here.
  codePage437First,
};

// The drives a run knows: the host directory each letter's root stands for, the directory each
// drive other than the current one is at, and the drive a path without a letter is on. Built
// once at the start of a run (the host's own in host/drives_*) and only read after that.
struct DriveTable {
  // Indexed from 'A'; "" for a letter that names no drive (error 68).
  std::array<std::string, 26> roots;
  // Indexed from 'A': the host names of the directories from the drive's root down to its
  // current directory, where a path on it without a separator after the colon goes on; none
  // for its root. Never used for the current drive, whose current directory is the working
  // directory.
  std::array<std::vector<std::string>, 26> currentDirectories;
  char currentDrive = 'C';
  NameReadings readings = NameReadings::asWrittenFirst;

  // The root of `letter` ('A' to 'Z' in either case), or "" when it is no drive.
  const std::string& rootOf(char letter) const;
  // The current directory of `letter` below its root, as kept in currentDirectories; none for
  // a letter that is no drive.
  const std::vector<std::string>& currentDirectoryOf(char letter) const;
};

// A table of one drive, `letter` ('A' to 'Z'), the current drive, whose root is `root`.
DriveTable oneDrive(char letter, std::string root);

// Whether `c` is a drive letter, 'A' to 'Z' in either case.
bool isDriveLetter(char c);

// A drive letter and the host directory the host says it stands for.
using DriveMapping = std::pair<char, std::string>;

// Whether the directory a mapping names can stand for a drive's root on this host.
using RootCheck = std::function<bool(const std::string& directory)>;

// `defaults` with each mapping put in, later ones over earlier ones: its letter's root becomes
// the directory named when `usable` says it can be one, and no drive at all when it is empty or
// `usable` says not, so that a path on it is refused with 68 before any of its names is looked
// at; either way a mapped drive's current directory is its root. Letters other than A to Z (in
// either case) are ignored.
DriveTable driveTableFrom(std::span<const DriveMapping> mappings, DriveTable defaults,
                          const RootCheck& usable);

// Whether `directory` is a directory on `files` now, links followed: what a drive's root must be.
bool isDirectoryOn(FileSystem& files, const std::string& directory);

}  // namespace jxkvsx
