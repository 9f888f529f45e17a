/*
 * Passes start page text and line ends to the sink without their colours, and discards whatever
 * concerns the run page.
 */
#include "console/headless_display.h"

namespace jxkvsx {

void HeadlessDisplay::showPage(int, const Page&) {}

void HeadlessDisplay::runPageChanged(const Page&) {}

void HeadlessDisplay::startPageText(std::string_view text, Colours, bool) {
  startPage_.write(text);
}

void HeadlessDisplay::startPageLineEnd(Colours, bool) {
  startPage_.write("\n");
}

void HeadlessDisplay::end() {}

}  // namespace jxkvsx
