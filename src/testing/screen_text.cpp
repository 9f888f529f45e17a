/*
 * Turns a page into text that can be compared with a golden: its characters, or a map of one
 * colour per cell. Both maps share mapCells, which walks the cells row by row and takes the choice
 * of mark from its caller.
 */
#include "testing/screen_text.h"

#include <functional>
#include <string_view>

namespace jxkvsx::testing {
namespace {

struct Glyph {
  std::uint8_t byte;
  std::string_view utf8;
};

constexpr Glyph kGlyphs[] = {
    {176, "░"}, {178, "▓"}, {179, "│"}, {191, "┐"}, {192, "└"}, {196, "─"}, {217, "┘"}, {218, "┌"},
};

std::string mapCells(const Page& page, const std::function<char(const Cell&)>& mark) {
  std::string text;
  for (int r = 1; r <= kRows; ++r) {
    std::string row;
    for (int c = 1; c <= kColumns; ++c) row.push_back(mark(page.cellAt(r, c)));
    // A row of dots only gives npos, and npos + 1 is 0, so the row becomes empty.
    row.erase(row.find_last_not_of('.') + 1);
    text += row;
    text.push_back('\n');
  }
  return text;
}

char hexDigit(int value) {
  return "0123456789ABCDEF"[value & 15];
}

}  // namespace

std::string screenText(const Page& page) {
  std::string text;
  for (char byte : page.toString()) {
    const auto code = static_cast<std::uint8_t>(byte);
    // Bytes without an entry in kGlyphs pass through unchanged.
    std::string_view shown(&byte, 1);
    for (const Glyph& glyph : kGlyphs) {
      if (glyph.byte == code) shown = glyph.utf8;
    }
    text += shown;
  }
  return text;
}

std::string foregroundMap(const Page& page) {
  return mapCells(page, [](const Cell& cell) {
    return cell.character == ' ' ? '.' : hexDigit(cell.colours.foreground);
  });
}

std::string backgroundMap(const Page& page) {
  // Blanks are not skipped here, since a blank still shows its background.
  return mapCells(page, [](const Cell& cell) {
    return cell.colours.background == 0 ? '.' : hexDigit(cell.colours.background);
  });
}

std::string golden(std::string_view text) {
  // Only one line end goes: "\n\nA" becomes "\nA".
  if (!text.empty() && text.front() == '\n') text.remove_prefix(1);
  return std::string(text);
}

}  // namespace jxkvsx::testing
