#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/drive_table.h"
#include "files/file_system.h"

namespace jxkvsx {

// Whether a host path is absolute on Windows: a drive letter, its colon and a separator, or a
// network path ("\\server\share").
bool isAbsoluteWindowsPath(std::string_view path);

// The drives of a Windows host with nothing mapped: each letter that `present` has (bit 0 for
// A:) is the drive of that letter, its root "X:/", at its root; every other letter is no drive,
// so that a path on it is refused with 68 before its names. `currentDrive`, the drive a path
// without a letter is on, is always one. Names are looked up code page 437 first.
DriveTable windowsDrives(char currentDrive, std::uint32_t present);

// The host names (UTF-8) of the directories from the root of drive `letter` down to
// `fullPath`, a directory on it as GetFullPathNameW gives it ("D:\BBS\" is BBS); none for its
// root or for a path that is not on that drive.
std::vector<std::string> directoriesBelowTheRoot(char letter, std::wstring_view fullPath);

// The drive of the process's current directory; 'C' when it is on none (a network path).
char currentDriveOfTheProcess();

// The drive letters this machine has now, as windowsDrives takes them: those whose root has a
// drive type, a drive without its disk among them (its media is not looked at).
std::uint32_t presentDrivesOfTheProcess();

// The drives of this host: windowsDrives of the process's current drive and the drives there
// are, each drive but the current one at the current directory Windows keeps for it (the
// hidden "=D:" variable that `cd /d` sets), with `mappings` put in. A mapping names a drive only
// when it is an absolute host path that `files` finds to be a directory now; any other (a
// relative path, an empty one, one that is missing or a file) leaves its letter no drive at all.
// A mapped drive starts at its root.
DriveTable hostDrives(std::span<const DriveMapping> mappings, FileSystem& files);

}  // namespace jxkvsx
