#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/host_error.h"

namespace jxkvsx {

// The host file system as the text-file layer needs it. Paths here are host paths,
// "/"-separated, absolute or relative to the process's working directory; DOS paths are mapped
// onto them by the path layer.
// Every operation reports failure as a HostError (base/host_error.h), which one table there turns
// into error numbers.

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
  // Opens an existing file for writing without truncating it and without blocking; or, when
  // `create` is set, creates it anew (mode 0666 before the umask), exclusively: when anything
  // is at the path by then, HostError::alreadyExists and nothing opened. A symbolic link there
  // that leads to nothing has the file it names created, as exclusively.
  virtual HostError openWrite(const std::string& path, bool create,
                              std::unique_ptr<WriteHandle>& out) = 0;
};

}  // namespace jxkvsx
