/*
 * Writes bytes to a C library descriptor piece by piece, under a sink that remembers its first
 * error.
 */
#include "host/fd_sink_windows.h"

#include <fcntl.h>
#include <io.h>

#include <cerrno>

namespace jxkvsx {

int writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // _write returns an int, so one call asks for at most 1 GiB.
    const unsigned asked =
        bytes.size() > 0x40000000 ? 0x40000000 : static_cast<unsigned>(bytes.size());
    const int written = _write(fd, bytes.data(), asked);
    if (written < 0) return errno;
    if (written == 0) return EIO;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

FdSink::FdSink(int fd, LineEnds lineEnds) : fd_(fd) {
  // The mode belongs to the descriptor, so it outlives the sink.
  _setmode(fd, lineEnds == LineEnds::text ? _O_TEXT : _O_BINARY);
}

void FdSink::write(std::string_view bytes) {
  const int error = writeAll(fd_, bytes);
  if (error_ == 0) error_ = error;
}

}  // namespace jxkvsx
