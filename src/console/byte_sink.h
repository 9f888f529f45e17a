#pragma once

#include <string>
#include <string_view>

namespace jxkvsx {

// Where bytes for the operator go: standard output or standard error, or a string in tests.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Writes the bytes; a sink that cannot take them (a closed or broken pipe) drops them.
  virtual void write(std::string_view bytes) = 0;
  // Whether a write has dropped bytes, for a writer whose output is its product (the viewer),
  // which stops and says so; a sink that cannot fail, or does not keep track, says false.
  virtual bool failed() const { return false; }
};

class StringSink : public ByteSink {
 public:
  void write(std::string_view bytes) override { text.append(bytes); }
  std::string text;
};

}  // namespace jxkvsx
