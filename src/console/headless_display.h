#pragma once

#include <string_view>

#include "console/byte_sink.h"
#include "console/display.h"

namespace jxkvsx {

// A display for runs without a terminal: the run page lives only in the console's page model and
// nothing of it is written; what reaches the start page goes to the sink as plain bytes, a line
// end as "\n", with no escape codes. The sink is borrowed and must outlive the display.
class HeadlessDisplay : public Display {
 public:
  explicit HeadlessDisplay(ByteSink& startPage) : startPage_(startPage) {}
  // Always true: the run page needs no screen of its own.
  bool hasRunPage() const override { return true; }
  // Nothing to show.
  void showPage(int page, const Page& contents) override;
  // Nothing to draw.
  void runPageChanged(const Page& contents) override;
  // Writes the bytes as they are.
  void startPageText(std::string_view text, Colours colours, bool coloursSet) override;
  // Writes "\n".
  void startPageLineEnd(Colours colours, bool coloursSet) override;
  // Writes nothing.
  void end() override;
  // False: nobody sees the run page.
  bool runPageSeen() const override { return false; }

 private:
  ByteSink& startPage_;
};

}  // namespace jxkvsx
