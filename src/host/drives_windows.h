#pragma once

#include <span>
#include <string_view>

#include "files/drive_table.h"
#include "files/file_system.h"

namespace jxkvsx {

// Whether a host path is absolute on Windows: a drive letter, its colon and a separator, or a
// network path ("\\server\share").
bool isAbsoluteWindowsPath(std::string_view path);

// The drives of a Windows host with nothing mapped: every letter is the drive of that letter,
// its root "X:/" (a path on one the machine lacks gives 68 when it is looked up), and
// `currentDrive` the drive a path without a letter is on.
DriveTable windowsDrives(char currentDrive);

// The drive of the process's current directory; 'C' when it is on none (a network path).
char currentDriveOfTheProcess();

// The drives of this host: windowsDrives of the process's current drive, with `mappings` put
// in. A mapping names a drive only when it is an absolute host path that `files` finds to be a
// directory now; any other (a relative path, an empty one, one that is missing or a file)
// leaves its letter no drive at all.
DriveTable hostDrives(std::span<const DriveMapping> mappings, FileSystem& files);

}  // namespace jxkvsx
