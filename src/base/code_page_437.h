#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace jxkvsx {

// The character of every code page 437 byte as UTF-8: the PC's graphic forms for bytes 1 to 31
// and 127, a blank for byte 0. Shared by everything that shows code page 437 text on a terminal.
extern const std::array<std::string_view, 256> kCodePage437Utf8;

// Code page 437 text as UTF-8, byte by byte through the table.
std::string codePage437ToUtf8(std::string_view text);

struct RgbColour {
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;
};

// The 16 text colours as the PC's colour adapter shows them (6 is brown, not dark yellow).
inline constexpr RgbColour kVgaPalette[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

// The ANSI colour (0 to 7) nearest each text colour; colours 8 to 15 are the bright forms.
inline constexpr int kAnsiColour[16] = {0, 4, 2, 6, 1, 5, 3, 7, 0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace jxkvsx
