#pragma once

#include <cstdint>

namespace jxkvsx {

// A refusal by the host, as the file layer tells refusals apart. Each real file system maps its
// own codes (errno values, Win32 error codes) onto these, so that no host's numbers reach the
// table below, where the numbers of two hosts would collide.
enum class HostError {
  none = 0,
  notFound,          // the file, or a directory on the way, does not exist
  notDirectory,      // a name on the way is no directory
  linkLoop,          // too many symbolic links on the way
  isDirectory,       // a directory where a file was needed
  accessDenied,      // no permission, or a file that cannot be opened as asked
  nameTooLong,       // a name or a path longer than the host takes
  readOnlyDisk,      // a write-protected disk or a read-only file system
  inUse,             // held by another program: a sharing or lock violation
  tooManyOpenFiles,  // no file can be opened, by this program or at all
  diskFull,          // no room left on the disk
  quotaExceeded,     // no room left for the user
  fileTooLarge,      // past the largest file the host allows
  ioError,           // the device failed
  noSuchDevice,      // the drive or device does not exist
  notReady,          // the drive has no disk in it
  wrongMedium,       // the disk is of a kind the drive does not read
  outOfMemory,       // the host had no memory for the call
  alreadyExists,     // a file is there already, where one was to be created anew
  other,             // any other refusal
};

// What the file layer was doing when the host refused.
enum class FileOperation { openInput, openOutput, read, write, close };

// The error number (one of err::) for a host error met by an operation: the one table of host
// errors.
std::int16_t errorNumberFor(FileOperation operation, HostError hostError);

}  // namespace jxkvsx
