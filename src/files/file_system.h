#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace jxkvsx {

// The host file system as the text-file layer needs it. Paths here are host paths,
// "/"-separated, absolute or relative to the process's working directory; DOS paths are mapped
// onto them by the path layer.
// Every operation reports failure as a HostError; the path layer turns those into error numbers
// in one table.

// A refusal by the host, as the path layer tells refusals apart. Each real file system maps its
// own codes (errno values, Win32 error codes) onto these, so that no host's numbers reach the
// path layer's table, where the numbers of two hosts would collide.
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
  other,             // any other refusal
};

// The result of a read or a write that failed with `error`, and the error of such a result.
inline std::int64_t failedWith(HostError error) {
  return -static_cast<std::int64_t>(error);
}
inline HostError errorOfResult(std::int64_t result) {
  return static_cast<HostError>(-result);
}

enum class FileKind { regular, directory, characterDevice, fifo, socket, blockDevice, other };

struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

struct FileStatus {
  FileKind kind = FileKind::other;
  FileIdentity identity;
  std::uint32_t mode = 0;  // permission bits, as st_mode & 07777
};

// An open file for reading. Owns its host descriptor.
class ReadHandle {
 public:
  virtual ~ReadHandle() = default;
  // What the open file is, as found right after opening it.
  virtual FileStatus status() const = 0;
  // Reads up to `size` bytes into `buffer`. Returns the count read (0 at the end of the file),
  // or failedWith(the host's error).
  virtual std::int64_t read(char* buffer, std::size_t size) = 0;
  // Goes on reading from byte `offset`, for a reader that must read a file twice (the viewer).
  // HostError::none, or why not; a handle that cannot go back (a pipe, a terminal, a device,
  // or a file system that does not offer it) refuses.
  virtual HostError seekTo([[maybe_unused]] std::uint64_t offset) { return HostError::other; }
};

// An open file for writing. Owns its host descriptor.
class WriteHandle {
 public:
  virtual ~WriteHandle() = default;
  virtual FileStatus status() const = 0;
  // Discards the file's contents.
  virtual HostError truncate() = 0;
  // Writes the bytes with one call of the host. Returns the count written, which may be
  // short, or failedWith(the host's error).
  virtual std::int64_t write(const char* bytes, std::size_t size) = 0;
  // Closes the file. Called at most once.
  virtual HostError close() = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Looks at what a path names, following links.
  virtual HostError status(const std::string& path, FileStatus& out) = 0;
  // The names in a directory, without "." and "..", in no particular order.
  virtual HostError listDirectory(const std::string& path, std::vector<std::string>& names) = 0;
  // Opens an existing file for reading without ever blocking, whatever it is.
  virtual HostError openRead(const std::string& path, std::unique_ptr<ReadHandle>& out) = 0;
  // Opens a file for writing without truncating it and without blocking; creates it (mode
  // 0666 before the umask) when `create` is set and it does not exist.
  virtual HostError openWrite(const std::string& path, bool create,
                              std::unique_ptr<WriteHandle>& out) = 0;
};

}  // namespace jxkvsx
