/*
 * Writes each row's glyphs and LF straight into the base class's output buffer.
 */
#include "viewer/plain_text_renderer.h"

#include "viewer/glyph_table.h"

namespace jxkvsx {

void PlainTextRenderer::row(const DisplayRow& row) {
  char* out = writeGlyphs(room(kRowRoom), row, 0, row.size, utf8Glyphs());
  *out++ = '\n';
  wrote(out);
}

}  // namespace jxkvsx
