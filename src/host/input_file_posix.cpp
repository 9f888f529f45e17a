/*
 * Gives access to a named file or to standard input through a POSIX descriptor. Construction
 * settles the descriptor and, when there is one, takes a single snapshot of its kind, identity and
 * mode. seekTo consults that snapshot, not the descriptor, before it tries to move. Failed opens
 * and reads put errno in error_; a refused seek leaves error_ alone.
 */
#include "host/input_file_posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace jxkvsx {
namespace {

FileStatus statusOf(int fd) {
  FileStatus status;
  struct stat st {};
  // A failed fstat gives the default status and does not reach error_.
  if (::fstat(fd, &st) != 0) return status;
  if (S_ISREG(st.st_mode)) {
    status.kind = FileKind::regular;
  } else if (S_ISDIR(st.st_mode)) {
    status.kind = FileKind::directory;
  } else if (S_ISFIFO(st.st_mode)) {
    status.kind = FileKind::fifo;
  } else if (S_ISCHR(st.st_mode)) {
    status.kind = FileKind::characterDevice;
  }
  status.identity = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
  status.mode = static_cast<std::uint32_t>(st.st_mode & 07777);
  return status;
}

}  // namespace

// fd_ is declared before status_, so it is already set when statusOf reads it.
HostInputFile::HostInputFile() : fd_(STDIN_FILENO), owned_(false), status_(statusOf(fd_)) {}

HostInputFile::HostInputFile(const std::string& path)
    : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)), owned_(true) {
  if (fd_ < 0) {
    error_ = errno;
  } else {
    status_ = statusOf(fd_);
  }
}

HostInputFile::~HostInputFile() {
  if (owned_ && fd_ >= 0) ::close(fd_);
}

std::int64_t HostInputFile::read(char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t count = ::read(fd_, buffer, size);
    if (count >= 0) return count;
    // A signal arriving before any byte was read is no failure, so the read is tried again.
    if (errno != EINTR) break;
  }
  error_ = errno;
  return failedWith(HostError::other);
}

HostError HostInputFile::seekTo(std::uint64_t offset) {
  if (status_.kind != FileKind::regular) return HostError::other;
  return ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) >= 0 ? HostError::none
                                                                 : HostError::other;
}

}  // namespace jxkvsx
