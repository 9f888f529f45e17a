#pragma once

#include <string_view>

#include "console/byte_sink.h"

namespace jxkvsx {

// Writes all of `bytes` to C library descriptor `fd`, going on after a short write; in binary
// mode they go as they are, in text mode the library adds a CR before every LF. Returns 0, or
// the errno value the library gives the write that failed (EIO for one that wrote nothing),
// which dropped the rest.
int writeAll(int fd, std::string_view bytes);

// How the bytes written reach a descriptor.
enum class LineEnds {
  // As they are (the descriptor in binary mode).
  asWritten,
  // With a CR before every LF, as the C library's text mode writes a Windows program's messages.
  text,
};

// A sink over a C library descriptor it does not own (standard output or standard error), which
// it puts in the mode of `lineEnds`. Writes all bytes as writeAll does; on a closed pipe or any
// other error the rest is dropped, and the next write tries again.
class FdSink : public ByteSink {
 public:
  explicit FdSink(int fd, LineEnds lineEnds = LineEnds::asWritten);
  void write(std::string_view bytes) override;
  bool failed() const override { return error_ != 0; }
  // The errno value of the first write that failed; 0 while none has.
  int error() const { return error_; }

 private:
  int fd_;
  int error_ = 0;
};

}  // namespace jxkvsx
