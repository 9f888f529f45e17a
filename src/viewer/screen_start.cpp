/*
 * Each clear overwrites start_ with its offset in the file and the current pen_.
 */
#include "viewer/screen_start.h"

namespace jxkvsx {

void ScreenStartFinder::clearScreen(std::size_t after) {
  start_ = {true, scanned_ + after, pen_};
}

void ScreenStartFinder::colours(std::uint8_t background, std::uint8_t foreground) {
  pen_ = Colours{foreground, background};
}

}  // namespace jxkvsx
