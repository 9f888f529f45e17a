#pragma once

// A display file's screen as plain text, for a pipe or a file.

#include "viewer/row_renderer.h"

namespace jxkvsx {

// The rows as UTF-8 text, each ended by LF, without colours: the cells written, blanks kept.
class PlainTextRenderer final : public RowRenderer {
 public:
  using RowRenderer::RowRenderer;
  void begin(bool) override {}
  void row(const DisplayRow& row) override;
};

}  // namespace jxkvsx
