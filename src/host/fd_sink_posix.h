#pragma once

#include <string_view>

#include "console/byte_sink.h"

namespace jxkvsx {

// A sink over a file descriptor it does not own (standard output or standard error). Writes all
// bytes, going on after an interrupted or short write (and waiting for room on a non-blocking
// descriptor); on a broken pipe, a bad descriptor or any
// other error the rest is dropped silently. Writing to a broken pipe raises SIGPIPE unless the
// program ignores it.
class FdSink : public ByteSink {
 public:
  explicit FdSink(int fd) : fd_(fd) {}
  void write(std::string_view bytes) override;

 private:
  int fd_;
};

}  // namespace jxkvsx
