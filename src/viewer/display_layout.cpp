/*
 * Fills one row at a time and passes it to the sink when a line ends, when a further character
 * needs room, or when finish() finds cells still unsent.
 */
#include "viewer/display_layout.h"

#include <algorithm>
#include <cstring>

namespace jxkvsx {

ScreenLayout::ScreenLayout(RowSink& rows, Colours pen) : rows_(rows), pen_(pen) {}

void ScreenLayout::text(std::string_view bytes) {
  while (!bytes.empty()) {
    // The wrap waits for the next character, so a line of exactly 80 fills one row.
    if (row_.size == kColumns) endRow();
    const std::size_t take = std::min(bytes.size(), kColumns - row_.size);
    // A run opens only when a character follows, so there are never more runs than cells and both
    // fit in 80.
    if (row_.runCount == 0 || !(row_.runs[row_.runCount - 1].colours == pen_)) {
      row_.runs[row_.runCount++] = {pen_, row_.size};
    }
    std::memcpy(row_.characters.data() + row_.size, bytes.data(), take);
    row_.size += take;
    bytes.remove_prefix(take);
  }
}

void ScreenLayout::lineEnd() {
  endRow();
}

void ScreenLayout::clearScreen(std::size_t) {
  row_.size = 0;
  row_.runCount = 0;
}

void ScreenLayout::colours(std::uint8_t background, std::uint8_t foreground) {
  // The arguments put background first, Colours foreground.
  pen_ = Colours{foreground, background};
}

void ScreenLayout::finish() {
  if (row_.size > 0) endRow();
}

void ScreenLayout::endRow() {
  rows_.row(row_);
  row_.size = 0;
  row_.runCount = 0;
}

}  // namespace jxkvsx
