#pragma once

// A display file's screen as one HTML page.

#include <array>
#include <string>
#include <string_view>

#include "viewer/row_renderer.h"

namespace jxkvsx {

// One self-contained HTML page (inline CSS, no scripts, no external files) showing the screen
// in one <pre>, each row that holds cells 80 cells wide (an empty row stays empty). Every
// character from the file is escaped where HTML gives it a meaning; in `title` a byte other than
// printable ASCII becomes "?". Nothing from either can become markup.
class HtmlRenderer final : public RowRenderer {
 public:
  HtmlRenderer(ByteSink& out, std::string_view title);
  void begin(bool clearsScreen) override;
  void row(const DisplayRow& row) override;
  void end() override;

 private:
  std::string title_;
  // The opening tag of a span in every pair of colours, foreground first.
  std::array<std::string, 256> spans_;
  bool firstRow_ = true;
};

}  // namespace jxkvsx
