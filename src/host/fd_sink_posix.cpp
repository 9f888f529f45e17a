#include "host/fd_sink_posix.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace jxkvsx {

int writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (written == 0) return EIO;
    if (errno == EINTR) continue;
    // A descriptor left non-blocking by another program: wait for room as a blocking write would.
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      pollfd entry{fd, POLLOUT, 0};
      if (poll(&entry, 1, -1) >= 0 || errno == EINTR) continue;
    }
    return errno;
  }
  return 0;
}

void FdSink::write(std::string_view bytes) {
  const int error = writeAll(fd_, bytes);
  if (error_ == 0) error_ = error;
}

}  // namespace jxkvsx
