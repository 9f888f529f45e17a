#include "viewer/terminal_renderer.h"

#include "viewer/glyph_table.h"

namespace jxkvsx {

TerminalRenderer::TerminalRenderer(ByteSink& out, const TerminalRendering& rendering)
    : RowRenderer(out), rendering_(rendering) {
  for (int foreground = 0; foreground < 16; ++foreground) {
    for (int background = 0; background < 16; ++background) {
      const Colours colours{foreground, background};
      renditions_[colourPairIndex(colours)] = rendition(
          colours, rendering_.colourMode, Backgrounds::withBright, rendering_.capabilities);
    }
  }
}

void TerminalRenderer::begin(bool clearsScreen) {
  if (rendering_.characters == CharacterSet::lineDrawing) {
    append(rendering_.capabilities.enableLineDrawing.padded);
  }
  if (clearsScreen) append(rendering_.capabilities.clearScreen.padded);
}

void TerminalRenderer::row(const DisplayRow& row) {
  // Each row sets its colours afresh: a row may come after a scroll in the terminal's own.
  bool renditionSet = false;
  if (rendering_.characters == CharacterSet::utf8) {
    char* out = room(kRowRoom);
    for (std::size_t run = 0; run < row.runCount; ++run) {
      const std::string& colours = renditions_[colourPairIndex(row.runs[run].colours)];
      out = put(out, colours);
      renditionSet = renditionSet || !colours.empty();
      out = writeGlyphs(out, row, row.runs[run].start, row.runEnd(run), utf8Glyphs());
    }
    wrote(out);
  } else {
    // Through the line-drawing set or in ASCII, left before each colour change and at the end.
    std::string bytes;
    CharacterWriter characters(bytes, rendering_.characters, rendering_.capabilities);
    for (std::size_t run = 0; run < row.runCount; ++run) {
      characters.leaveLineDrawing();
      const std::string& colours = renditions_[colourPairIndex(row.runs[run].colours)];
      bytes += colours;
      renditionSet = renditionSet || !colours.empty();
      for (std::size_t i = row.runs[run].start; i < row.runEnd(run); ++i) {
        characters.put(row.characters[i]);
      }
    }
    characters.leaveLineDrawing();
    append(bytes);
  }
  // Reset before the line end, so that a scroll does not paint the new row in the colours.
  if (renditionSet) append(rendering_.capabilities.resetAttributes.padded);
  append("\r\n");
}

}  // namespace jxkvsx
