#pragma once

// A display file's screen for the terminal it is shown on.

#include <array>
#include <string>

#include "terminal/display_choice.h"
#include "viewer/row_renderer.h"

namespace jxkvsx {

// Output for a terminal with `rendering`: its clear first when the file clears the screen, then
// each row in its colours (a bright background as a bright background where the terminal has
// one, never blinking) and characters as the rendering shows them, attributes reset before
// every CR LF after a row that set them, so that the output ends with the terminal's own
// attributes.
class TerminalRenderer final : public RowRenderer {
 public:
  TerminalRenderer(ByteSink& out, const TerminalRendering& rendering);
  void begin(bool clearsScreen) override;
  void row(const DisplayRow& row) override;

 private:
  TerminalRendering rendering_;
  // The rendition of every pair of colours, foreground first.
  std::array<std::string, 256> renditions_;
};

}  // namespace jxkvsx
