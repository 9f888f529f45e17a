/*
 * Copies each spelling into a fixed-size glyph beside its length, so a 3-byte spelling gets size 3
 * and zeros after it; the UTF-8 table is built on first use, then shared.
 */
#include "viewer/glyph_table.h"

#include <algorithm>

#include "base/code_page_437.h"

namespace jxkvsx {

GlyphTable makeGlyphTable(const std::array<std::string_view, 256>& spellings) {
  GlyphTable table;
  for (std::size_t byte = 0; byte < table.size(); ++byte) {
    const std::string_view spelling = spellings[byte];
    std::copy(spelling.begin(), spelling.end(), table[byte].bytes.begin());
    table[byte].size = static_cast<std::uint8_t>(spelling.size());
  }
  return table;
}

const GlyphTable& utf8Glyphs() {
  static const GlyphTable table = makeGlyphTable(kCodePage437Utf8);
  return table;
}

}  // namespace jxkvsx
