#include "terminal/terminal_characters.h"

#include "base/code_page_437.h"

namespace jxkvsx {
namespace {

// Every byte from 00h to 7Fh, so that one ASCII character can be borrowed as a view.
constexpr char kAscii[] =
    "\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f"
    "\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1a\x1b\x1c\x1d\x1e\x1f"
    " !\"#$%&'()*+,-./"
    "0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~\x7f";

static_assert(sizeof kAscii == 0x81);

std::string_view asciiCharacter(char c) {
  return std::string_view(kAscii + static_cast<unsigned char>(c), 1);
}

constexpr std::uint8_t kFirstBoxCharacter = 0xB3;
constexpr std::uint8_t kLastBoxCharacter = 0xDA;
// The VT100 line-drawing character of each code page 437 box-drawing character from B3h to DAh,
// double and mixed lines as single ones: x vertical, q horizontal, l k m j the corners
// top-left, top-right, bottom-left, bottom-right, t u v w the tees pointing right, left, up and
// down, n the cross.
constexpr std::string_view kBoxLineDrawing = "xuuukkuxkjjjkmvwtqnttmlvwtqnvvwwmmllnnjl";
static_assert(kBoxLineDrawing.size() == kLastBoxCharacter - kFirstBoxCharacter + 1);
// The checkerboard of the line-drawing set, for the three shades.
constexpr char kShadeLineDrawing = 'a';

bool isShade(std::uint8_t byte) {
  return byte >= 0xB0 && byte <= 0xB2;
}

bool isBlock(std::uint8_t byte) {
  return byte >= 0xDB && byte <= 0xDF;
}

// The VT100 line-drawing character for `byte`, or 0 when it is none of those characters.
char lineDrawingCharacter(std::uint8_t byte) {
  if (byte >= kFirstBoxCharacter && byte <= kLastBoxCharacter) {
    return kBoxLineDrawing[byte - kFirstBoxCharacter];
  }
  if (isShade(byte)) return kShadeLineDrawing;
  return 0;
}

ShownCharacter asciiStandIn(std::uint8_t byte) {
  if (byte == 0) return {asciiCharacter(' ')};
  if (byte >= 0x20 && byte < 0x7F) return {asciiCharacter(static_cast<char>(byte))};
  if (isShade(byte) || isBlock(byte)) return {asciiCharacter('#')};
  switch (lineDrawingCharacter(byte)) {
    case 0:
      return {asciiCharacter('?')};
    case 'x':
      return {asciiCharacter('|')};
    case 'q':
      return {asciiCharacter('-')};
    default:
      return {asciiCharacter('+')};
  }
}

}  // namespace

ShownCharacter showCharacter(std::uint8_t byte, CharacterSet set,
                             std::string_view lineDrawingPairs) {
  switch (set) {
    case CharacterSet::utf8:
      return {kCodePage437Utf8[byte]};
    case CharacterSet::lineDrawing:
      if (const char wanted = lineDrawingCharacter(byte); wanted != 0) {
        for (std::size_t at = 0; at + 1 < lineDrawingPairs.size(); at += 2) {
          if (lineDrawingPairs[at] == wanted) return {lineDrawingPairs.substr(at + 1, 1), true};
        }
      }
      return asciiStandIn(byte);
    case CharacterSet::ascii:
      return asciiStandIn(byte);
  }
  return asciiStandIn(byte);
}

void CharacterWriter::put(std::uint8_t byte) {
  const ShownCharacter shown = showCharacter(byte, set_, terminal_.lineDrawingPairs);
  if (shown.lineDrawing && !inLineDrawing_) {
    bytes_ += terminal_.enterLineDrawing.padded;
    inLineDrawing_ = true;
  } else if (!shown.lineDrawing) {
    leaveLineDrawing();
  }
  bytes_ += shown.bytes;
}

void CharacterWriter::put(std::string_view text) {
  for (const char c : text) put(static_cast<std::uint8_t>(c));
}

void CharacterWriter::leaveLineDrawing() {
  if (!inLineDrawing_) return;
  bytes_ += terminal_.leaveLineDrawing.padded;
  inLineDrawing_ = false;
}

}  // namespace jxkvsx
