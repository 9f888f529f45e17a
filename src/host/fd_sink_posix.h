#pragma once

#include <string_view>

#include "console/byte_sink.h"

namespace jxkvsx {

// Writes all of `bytes` to `fd`, going on after an interrupted or short write and waiting for
// room on a non-blocking descriptor. Returns 0, or the errno value of the write that failed (EIO
// for one that wrote nothing), which dropped the rest. It makes only async-signal-safe calls, so
// the signal handlers write with it too.
int writeAll(int fd, std::string_view bytes);

// A sink over a file descriptor it does not own (standard output or standard error). Writes all
// bytes as writeAll does; on a broken pipe, a bad descriptor or any other error the rest is
// dropped, and the next write tries again. Writing to a broken pipe raises SIGPIPE unless the
// program ignores it.
class FdSink : public ByteSink {
 public:
  explicit FdSink(int fd) : fd_(fd) {}
  void write(std::string_view bytes) override;
  bool failed() const override { return error_ != 0; }
  // The errno value of the first write that failed; 0 while none has.
  int error() const { return error_; }

 private:
  int fd_;
  int error_ = 0;
};

}  // namespace jxkvsx
