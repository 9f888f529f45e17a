#include "host/file_system_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string_view>
#include <utility>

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

// As many symbolic links as the kernel follows on one path before it gives ELOOP.
constexpr int kLinkLimit = 40;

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

// Where a symbolic link at `path` leads when it leads to nothing that exists; false for anything
// else at the path (a file, a link to a file, nothing at all) or a link that cannot be read.
bool danglingLinkTarget(const std::string& path, std::string& target) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return false;
  if (::stat(path.c_str(), &st) == 0 || errno != ENOENT) return false;
  char text[PATH_MAX];
  const ssize_t length = ::readlink(path.c_str(), text, sizeof text);
  if (length <= 0 || static_cast<std::size_t>(length) == sizeof text) return false;
  const std::string_view link(text, static_cast<std::size_t>(length));
  // A relative target is read from the link's own directory.
  const std::size_t slash = path.rfind('/');
  target =
      link.front() == '/' || slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  target += link;
  return true;
}

// Creates a file that is not there yet: never one that appeared since the path was looked up.
// O_EXCL refuses a symbolic link at the path even when it leads nowhere, where O_CREAT alone
// would create the file it names: such a link is followed here, one link at a time, and its
// target created exclusively in turn.
HostError createExclusively(const std::string& path, int& fd, FileStatus& status) {
  std::string at = path;
  for (int links = 0; links <= kLinkLimit; ++links) {
    const HostError error = openDescriptor(at, O_WRONLY | O_CREAT | O_EXCL, fd, status);
    if (error != HostError::alreadyExists) return error;
    std::string target;
    if (!danglingLinkTarget(at, target)) return HostError::alreadyExists;
    at = std::move(target);
  }
  return HostError::linkLoop;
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
  // Files are read from start to end: a log not in the page cache is read ahead further. Only
  // advice, whatever it answers.
  if (status.kind == FileKind::regular) (void)::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  out = std::make_unique<PosixReadHandle>(fd, status);
  return HostError::none;
}

HostError HostFileSystem::openWrite(const std::string& path, bool create,
                                    std::unique_ptr<WriteHandle>& out) {
  int fd = -1;
  FileStatus status;
  const HostError error =
      create ? createExclusively(path, fd, status) : openDescriptor(path, O_WRONLY, fd, status);
  if (error != HostError::none) return error;
  out = std::make_unique<PosixWriteHandle>(fd, status);
  return HostError::none;
}

}  // namespace jxkvsx
