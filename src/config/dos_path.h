#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/file_system.h"

namespace jxkvsx {

// A DOS path as the configuration spells it, checked by the naming rules and shaped to 8.3.
struct DosPath {
  bool absolute = false;
  // "." and ".." are kept for the host lookup; names are shaped, in the case written.
  std::vector<std::string> components;
  // The text ends in a separator, "." or "..": its last name is a directory.
  bool namesDirectory = false;
};

// Checks a DOS path by the naming rules: 52 empty, 68 a device name or another drive than C:,
// 64 a refused byte, a wildcard, a second dot, a bad dot name or a path over 129 bytes.
DosPath parseDosPath(std::string_view text);

enum class FileOperation { openInput, openOutput, read, write, close };

// The error number for a host error code met by an operation: the one table of host errors.
std::int16_t errorNumberFor(FileOperation operation, int hostError);

struct HostPath {
  std::string path;     // host path of the file, relative to the working directory or absolute
  bool exists = false;  // whether the file itself was found
  FileStatus status;    // valid when it exists
};

// Finds on the host the file that a checked DOS path names: C: is the host's "/" and its
// current directory is the process's; names are matched without regard to ASCII case, the
// spelling as written first. Raises 64 for ".." above "/", 76 for a missing directory (or a
// file where the text names a directory), and for input 53 when the file itself is missing.
HostPath findHostPath(FileSystem& files, const DosPath& dosPath, FileOperation purpose);

}  // namespace jxkvsx
