/*
 * Gives access to a named file or to standard input through the C library's descriptors on
 * Windows. Construction settles the descriptor and, when there is one, records its kind and mode
 * once; seekTo later relies on that record. Failed opens and reads put errno in error_, while a
 * refused seek leaves it alone.
 */
#include "host/input_file_windows.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>

#include "host/utf16_windows.h"

namespace jxkvsx {
namespace {

constexpr int kStandardInput = 0;

FileStatus statusOf(int fd) {
  FileStatus status;
  struct _stat64 st {};
  if (_fstat64(fd, &st) != 0) return status;
  switch (st.st_mode & _S_IFMT) {
    case _S_IFREG:
      status.kind = FileKind::regular;
      break;
    case _S_IFDIR:
      status.kind = FileKind::directory;
      break;
    case _S_IFIFO:
      status.kind = FileKind::fifo;
      break;
    case _S_IFCHR:
      status.kind = FileKind::characterDevice;
      break;
    default:
      break;
  }
  status.mode = static_cast<std::uint32_t>(st.st_mode & 0777);
  return status;
}

// Standard input normally starts in text mode, which would drop CRs and stop at Ctrl-Z. Returning
// fd lets the switch happen inside the initializer list, before any read.
int binary(int fd) {
  _setmode(fd, _O_BINARY);
  return fd;
}

}  // namespace

HostInputFile::HostInputFile()
    : fd_(binary(kStandardInput)), owned_(false), status_(statusOf(fd_)) {}

HostInputFile::HostInputFile(const std::string& path)
    : fd_(_wopen(utf16Of(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT)), owned_(true) {
  if (fd_ < 0) {
    error_ = errno;
  } else {
    status_ = statusOf(fd_);
  }
}

HostInputFile::~HostInputFile() {
  if (owned_ && fd_ >= 0) _close(fd_);
}

std::int64_t HostInputFile::read(char* buffer, std::size_t size) {
  // _read takes an unsigned count but returns an int. A request for 3 GiB therefore gets 1 GiB at
  // most, and the caller has to read on for the rest.
  const unsigned asked = size > 0x40000000 ? 0x40000000 : static_cast<unsigned>(size);
  const int count = _read(fd_, buffer, asked);
  if (count >= 0) return count;
  error_ = errno;
  return failedWith(HostError::other);
}

HostError HostInputFile::seekTo(std::uint64_t offset) {
  if (status_.kind != FileKind::regular) return HostError::other;
  return _lseeki64(fd_, static_cast<__int64>(offset), SEEK_SET) >= 0 ? HostError::none
                                                                     : HostError::other;
}

}  // namespace jxkvsx
