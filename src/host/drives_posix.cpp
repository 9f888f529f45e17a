#include "host/drives_posix.h"

#include <string>

namespace jxkvsx {

bool isAbsolutePosixPath(std::string_view path) {
  return !path.empty() && path.front() == '/';
}

DriveTable hostDrives(std::span<const DriveMapping> mappings, FileSystem& files) {
  // A relative directory would move with the working directory: it names no drive.
  return driveTableFrom(mappings, oneDrive('C', "/"), [&files](const std::string& directory) {
    return isAbsolutePosixPath(directory) && isDirectoryOn(files, directory);
  });
}

}  // namespace jxkvsx
