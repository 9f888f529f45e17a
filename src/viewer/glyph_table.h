#pragma once

// Code page 437 characters as the renderers write them, one table lookup and one 8-byte copy a
// character.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "viewer/display_layout.h"

namespace jxkvsx {

// How one byte is written: up to 7 bytes, held in 8 so that a copy of the whole is one move.
struct Glyph {
  std::array<char, 7> bytes{};
  std::uint8_t size = 0;
};
static_assert(sizeof(Glyph) == 8);
using GlyphTable = std::array<Glyph, 256>;

// The table of every byte's spelling, each at most 7 bytes.
GlyphTable makeGlyphTable(const std::array<std::string_view, 256>& spellings);

// Every byte as its character in UTF-8 (kCodePage437Utf8).
const GlyphTable& utf8Glyphs();

// Writes the characters [from, to) of `row` at `out` as `glyphs` spells them; returns their end.
// Each character may write up to 8 bytes, past its own end. Inline: it runs for every run of
// every row.
inline char* writeGlyphs(char* out, const DisplayRow& row, std::size_t from, std::size_t to,
                         const GlyphTable& glyphs) {
  for (std::size_t i = from; i < to; ++i) {
    const Glyph& glyph = glyphs[row.characters[i]];
    std::memcpy(out, &glyph, sizeof glyph);
    out += glyph.size;
  }
  return out;
}

}  // namespace jxkvsx
