#pragma once

#include <string_view>

#include "console/byte_sink.h"

namespace jxkvsx {

// Writes all of `bytes` to `handle` as they are, going on after a short write; false when an
// error (a closed pipe, any other) dropped the rest.
bool writeAll(void* handle, std::string_view bytes);

// A sink over a C library descriptor it does not own (standard output or standard error). Writes
// all bytes to the descriptor's handle as writeAll does, with no line ends changed; on a closed
// pipe or any other error the rest is dropped silently.
class FdSink : public ByteSink {
 public:
  explicit FdSink(int fd) : fd_(fd) {}
  void write(std::string_view bytes) override;

 private:
  int fd_;
};

}  // namespace jxkvsx
