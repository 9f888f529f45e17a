#pragma once

#include <span>
#include <string_view>

#include "files/drive_table.h"
#include "files/file_system.h"

namespace jxkvsx {

// Whether a host path is absolute on a POSIX host: it starts with "/".
bool isAbsolutePosixPath(std::string_view path);

// The drives of this host: C:, the current drive, is the host's "/" and no other letter is a
// drive, until `mappings` say otherwise. A mapping names a drive only when it is an absolute
// host path that `files` finds to be a directory now; any other (a relative path, an empty one,
// one that is missing or a file) leaves its letter no drive at all.
DriveTable hostDrives(std::span<const DriveMapping> mappings, FileSystem& files);

}  // namespace jxkvsx
