#pragma once

#include <string>

#include "base/host_error.h"
#include "files/dos_path.h"
#include "files/drive_table.h"
#include "files/file_system.h"

namespace jxkvsx {

struct HostPath {
  std::string path;     // host path of the file, relative to the working directory or absolute
  bool exists = false;  // whether the file itself was found
  FileStatus status;    // valid when it exists
};

// Finds on the host the file that a checked DOS path names: an absolute path from its drive's
// root in `drives`, a relative one from the process's working directory, or, on a drive other
// than the current one, from that drive's current directory in `drives`. Names are matched
// without regard to ASCII case, each reading of a name holding bytes from 80h up in the order
// `drives.readings` gives: the bytes as written and the UTF-8 form of their code page 437
// reading; a file that is not found is created under the first. Raises 68 when the drive's root is
// no longer a directory (it was one when the table was built), 64 for ".." above the host's "/", 76
// for a missing directory (or a file where the text names a directory), for input 53 when the file
// itself is missing, and the number of the host-error table for any other refusal.
HostPath findHostPath(FileSystem& files, const DosPath& dosPath, FileOperation purpose,
                      const DriveTable& drives);

}  // namespace jxkvsx
