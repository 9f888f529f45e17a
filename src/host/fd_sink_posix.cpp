#include "host/fd_sink_posix.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace jxkvsx {

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written >= 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (errno == EINTR) continue;
    // A descriptor left non-blocking by another program: wait for room as a blocking write would.
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      pollfd entry{fd, POLLOUT, 0};
      if (poll(&entry, 1, -1) >= 0 || errno == EINTR) continue;
    }
    return false;
  }
  return true;
}

void FdSink::write(std::string_view bytes) {
  // The operator's screen is gone or refuses bytes; there is no one left to tell.
  writeAll(fd_, bytes);
}

}  // namespace jxkvsx
