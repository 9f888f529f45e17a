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

// Writes to `primary` until a write to it fails, and from then on, that write included, to
// `fallback`; to `fallback` from the start when `primaryUsable` is false. The run's messages go
// so to standard output, or to standard error where standard output cannot take them (closed
// when the program started, a full disk, a closed pipe), so that a message is never lost
// without a trace. Both sinks are borrowed.
class FallbackSink : public ByteSink {
 public:
  FallbackSink(ByteSink& primary, ByteSink& fallback, bool primaryUsable = true)
      : primary_(primary), fallback_(fallback), onPrimary_(primaryUsable) {}
  void write(std::string_view bytes) override {
    if (onPrimary_) {
      primary_.write(bytes);
      if (!primary_.failed()) return;
      onPrimary_ = false;
    }
    fallback_.write(bytes);
  }
  bool failed() const override { return !onPrimary_ && fallback_.failed(); }

 private:
  ByteSink& primary_;
  ByteSink& fallback_;
  bool onPrimary_;
};

class StringSink : public ByteSink {
 public:
  void write(std::string_view bytes) override { text.append(bytes); }
  std::string text;
};

}  // namespace jxkvsx
