#include "host/file_system_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace jxkvsx {
namespace {

struct ErrnoRow {
  int error;
  HostError hostError;
};

// The errno values a file operation meets, as the host errors the path layer knows; any other
// is HostError::other.
constexpr ErrnoRow kErrnoValues[] = {
    {ENOENT, HostError::notFound},
    {ENOTDIR, HostError::notDirectory},
    {ELOOP, HostError::linkLoop},
    {EISDIR, HostError::isDirectory},
    {EACCES, HostError::accessDenied},
    {EPERM, HostError::accessDenied},
    // A FIFO without a reader, opened for writing without blocking.
    {ENXIO, HostError::accessDenied},
    {ENAMETOOLONG, HostError::nameTooLong},
    {EROFS, HostError::readOnlyDisk},
    {ETXTBSY, HostError::inUse},
    {EBUSY, HostError::inUse},
    // A mandatory lock held by another program.
    {EAGAIN, HostError::inUse},
    {EMFILE, HostError::tooManyOpenFiles},
    {ENFILE, HostError::tooManyOpenFiles},
    {ENOSPC, HostError::diskFull},
    {EDQUOT, HostError::quotaExceeded},
    {EFBIG, HostError::fileTooLarge},
    {EIO, HostError::ioError},
    {ENODEV, HostError::noSuchDevice},
    {ENOMEDIUM, HostError::notReady},
    {EMEDIUMTYPE, HostError::wrongMedium},
    {ENOMEM, HostError::outOfMemory},
    {EEXIST, HostError::alreadyExists},
};

HostError lastHostError() {
  return hostErrorOfErrno(errno);
}

FileStatus statusOf(const struct stat& st) {
  FileStatus status;
  if (S_ISREG(st.st_mode)) {
    status.kind = FileKind::regular;
  } else if (S_ISDIR(st.st_mode)) {
    status.kind = FileKind::directory;
  } else if (S_ISCHR(st.st_mode)) {
    status.kind = FileKind::characterDevice;
  } else if (S_ISFIFO(st.st_mode)) {
    status.kind = FileKind::fifo;
  } else if (S_ISSOCK(st.st_mode)) {
    status.kind = FileKind::socket;
  } else if (S_ISBLK(st.st_mode)) {
    status.kind = FileKind::blockDevice;
  }
  status.identity = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
  status.mode = static_cast<std::uint32_t>(st.st_mode & 07777);
  return status;
}

// Opens without blocking (a FIFO or a device must never hang the run), then, for a regular
// file, goes back to ordinary blocking reads and writes.
HostError openDescriptor(const std::string& path, int flags, int& fd, FileStatus& status) {
  do {
    fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return lastHostError();
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const HostError error = lastHostError();
    ::close(fd);
    return error;
  }
  status = statusOf(st);
  if (status.kind == FileKind::regular) {
    const int current = ::fcntl(fd, F_GETFL);
    if (current >= 0) ::fcntl(fd, F_SETFL, current & ~O_NONBLOCK);
  }
  return HostError::none;
}

class PosixReadHandle : public ReadHandle {
 public:
  PosixReadHandle(int fd, FileStatus status) : fd_(fd), status_(status) {}
  ~PosixReadHandle() override { ::close(fd_); }
  FileStatus status() const override { return status_; }
  std::int64_t read(char* buffer, std::size_t size) override {
    for (;;) {
      const ssize_t count = ::read(fd_, buffer, size);
      if (count >= 0) return count;
      if (errno != EINTR) return failedWith(lastHostError());
    }
  }

 private:
  int fd_;
  FileStatus status_;
};

class PosixWriteHandle : public WriteHandle {
 public:
  PosixWriteHandle(int fd, FileStatus status) : fd_(fd), status_(status) {}
  ~PosixWriteHandle() override {
    if (fd_ >= 0) ::close(fd_);
  }
  FileStatus status() const override { return status_; }
  HostError truncate() override {
    return ::ftruncate(fd_, 0) == 0 ? HostError::none : lastHostError();
  }
  std::int64_t write(const char* bytes, std::size_t size) override {
    for (;;) {
      const ssize_t count = ::write(fd_, bytes, size);
      if (count >= 0) return count;
      if (errno != EINTR) return failedWith(lastHostError());
    }
  }
  HostError close() override {
    const int fd = fd_;
    fd_ = -1;
    // Linux closes the descriptor even when close reports an error; never retry it.
    return ::close(fd) == 0 ? HostError::none : lastHostError();
  }

 private:
  int fd_;
  FileStatus status_;
};

}  // namespace

HostError hostErrorOfErrno(int error) {
  if (error == 0) return HostError::none;
  for (const ErrnoRow& row : kErrnoValues) {
    if (row.error == error) return row.hostError;
  }
  return HostError::other;
}

HostError HostFileSystem::status(const std::string& path, FileStatus& out) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return lastHostError();
  out = statusOf(st);
  return HostError::none;
}

HostError HostFileSystem::listDirectory(const std::string& path, std::vector<std::string>& names) {
  DIR* dir = ::opendir(path.c_str());
  if (dir == nullptr) return lastHostError();
  names.clear();
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  const HostError error = lastHostError();
  ::closedir(dir);
  return error;
}

HostError HostFileSystem::openRead(const std::string& path, std::unique_ptr<ReadHandle>& out) {
  int fd = -1;
  FileStatus status;
  const HostError error = openDescriptor(path, O_RDONLY, fd, status);
  if (error != HostError::none) return error;
  out = std::make_unique<PosixReadHandle>(fd, status);
  return HostError::none;
}

HostError HostFileSystem::openWrite(const std::string& path, bool create,
                                    std::unique_ptr<WriteHandle>& out) {
  int fd = -1;
  FileStatus status;
  const HostError error = openDescriptor(path, O_WRONLY | (create ? O_CREAT : 0), fd, status);
  if (error != HostError::none) return error;
  out = std::make_unique<PosixWriteHandle>(fd, status);
  return HostError::none;
}

}  // namespace jxkvsx
