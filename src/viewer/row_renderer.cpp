#include "viewer/row_renderer.h"

#include <algorithm>

namespace jxkvsx {
namespace {

// Output is written out in pieces of about this size.
constexpr std::size_t kOutputPiece = std::size_t{64} * 1024;

}  // namespace

RowRenderer::RowRenderer(ByteSink& out) : out_(out), buffer_(kOutputPiece + kRowRoom) {}

void RowRenderer::append(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t take = std::min(bytes.size(), kRowRoom);
    wrote(put(room(take), bytes.substr(0, take)));
    bytes.remove_prefix(take);
  }
}

std::size_t RowRenderer::colourPairIndex(Colours colours) {
  return static_cast<std::size_t>(std::min(colours.foreground, 15) * 16 +
                                  std::min(colours.background, 15));
}

void RowRenderer::flush() {
  // After a failed write the output is lost: nothing more goes to the sink.
  if (used_ > 0 && !out_.failed()) out_.write(std::string_view(buffer_.data(), used_));
  used_ = 0;
}

void RowRenderer::end() {
  flush();
}

}  // namespace jxkvsx
