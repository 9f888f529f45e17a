#pragma once

// The output a renderer makes of a screen's rows, gathered and written out as it fills.

#include <cstddef>
#include <cstring>
#include <string_view>
#include <vector>

#include "console/byte_sink.h"
#include "console/page.h"
#include "viewer/display_layout.h"

namespace jxkvsx {

// Turns rows into output and writes it to `out` as it fills, in pieces of about 64 KiB: begin,
// then the rows, then end. Once `out` has failed a write nothing more is written to it and ok()
// is false.
class RowRenderer : public RowSink {
 public:
  explicit RowRenderer(ByteSink& out);
  ~RowRenderer() override = default;
  RowRenderer(const RowRenderer&) = delete;
  RowRenderer& operator=(const RowRenderer&) = delete;
  // Before the first row; `clearsScreen` tells whether the file clears the screen.
  virtual void begin(bool clearsScreen) = 0;
  // After the last row; writes out everything.
  virtual void end();
  bool ok() const { return !out_.failed(); }

 protected:
  // The most bytes one row can take in any renderer: a run and its colour sequence or span for
  // every cell, padding and line end.
  static constexpr std::size_t kRowRoom = 8192;

  // Where `size` more bytes (at most kRowRoom) may be written, at the end of the output;
  // wrote() then tells where they end. Writes out what the output holds first when it is full.
  char* room(std::size_t size) {
    if (used_ + size > buffer_.size()) flush();
    return buffer_.data() + used_;
  }
  void wrote(char* end) { used_ = static_cast<std::size_t>(end - buffer_.data()); }
  // Adds bytes of any length.
  void append(std::string_view bytes);

  // Copies `bytes` to `out`, in room() given; returns their end.
  static char* put(char* out, std::string_view bytes) {
    std::memcpy(out, bytes.data(), bytes.size());
    return out + bytes.size();
  }
  // Where a pair of colours is in a renderer's table of all 256, foreground first.
  static std::size_t colourPairIndex(Colours colours);

 private:
  void flush();

  ByteSink& out_;
  std::vector<char> buffer_;
  std::size_t used_ = 0;
};

}  // namespace jxkvsx
