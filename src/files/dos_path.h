#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/host_error.h"
#include "files/file_system.h"

namespace jxkvsx {

// The drives a run knows: the host directory each letter's root stands for, and the drive a
// path without a letter is on. Built by main from what the host says; the path layer only reads
// it.
struct DriveTable {
  // Indexed from 'A'; "" for a letter that names no drive (error 68).
  std::array<std::string, 26> roots;
  char currentDrive = 'C';

  // The root of `letter` ('A' to 'Z' in either case), or "" when it is no drive.
  const std::string& rootOf(char letter) const;
};

// The drives of a POSIX host with nothing mapped: C:, the current drive, is the host's "/";
// no other letter is a drive.
DriveTable posixDrives();

// A drive letter and the host directory the host says it stands for.
using DriveMapping = std::pair<char, std::string>;

// Whether a host path is absolute on a POSIX host: it starts with "/".
bool isAbsolutePosixPath(std::string_view path);

// `defaults` with each mapping put in: its letter's root becomes the directory named. A mapping
// that is empty or not an absolute host path (as `isAbsolute` tells for the host) names no drive
// at all. Letters other than A to Z (in either case) are ignored. Whether the directory exists is
// looked at only when a path on that drive is looked up.
DriveTable driveTableFrom(std::span<const DriveMapping> mappings, DriveTable defaults,
                          bool (*isAbsolute)(std::string_view) = isAbsolutePosixPath);

// A DOS path as the configuration spells it, checked by the naming rules and shaped to 8.3.
struct DosPath {
  // The path starts from the root of `drive`; otherwise from the working directory.
  bool absolute = false;
  // The drive the path is on, 'A' to 'Z', which must then be there; 0 for a relative path
  // without a drive letter, which never depends on the drives.
  char drive = 0;
  // "." and ".." are kept for the host lookup; names are shaped, in the case written.
  std::vector<std::string> components;
  // The text ends in a separator, "." or "..": its last name is a directory.
  bool namesDirectory = false;
};

// Checks a DOS path by the naming rules: 52 empty, 68 a device name or a drive letter that
// `drives` does not have, 64 a refused byte, a wildcard, a second dot, a bad dot name, ".."
// above a drive's root or a path over 129 bytes. A path starting with a separator is on the
// current drive; a letter other than the current drive's without a separator after it starts
// from that drive's root; any other relative path starts from the working directory.
DosPath parseDosPath(std::string_view text, const DriveTable& drives = posixDrives());

struct HostPath {
  std::string path;     // host path of the file, relative to the working directory or absolute
  bool exists = false;  // whether the file itself was found
  FileStatus status;    // valid when it exists
};

// Finds on the host the file that a checked DOS path names: an absolute path from its drive's
// root in `drives`, a relative one from the process's working directory. Names are matched
// without regard to ASCII case, the spelling as written first; a name holding bytes from 80h up
// (code page 437) is then tried as its UTF-8 form. Raises 68 when the drive's root is no
// directory (missing, or something else), 64 for ".." above the host's "/", 76 for a missing
// directory (or a file where the text names a directory), and for input 53 when the file
// itself is missing.
HostPath findHostPath(FileSystem& files, const DosPath& dosPath, FileOperation purpose,
                      const DriveTable& drives = posixDrives());

}  // namespace jxkvsx
