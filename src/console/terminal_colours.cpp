/*
 * Builds the escape sequence that sets a foreground and a background together, either as ANSI
 * colour numbers or as 24-bit palette values. The mode that colourModeFor reads from COLORTERM
 * selects between these two forms in colourSequence.
 */
#include "console/terminal_colours.h"

#include <algorithm>
#include <cctype>

#include "console/code_page_437.h"

namespace jxkvsx {
namespace {

void appendRgb(std::string& bytes, std::string_view prefix, const RgbColour& colour) {
  bytes += prefix;
  bytes += std::to_string(colour.red) + ";" + std::to_string(colour.green) + ";" +
           std::to_string(colour.blue);
}

}  // namespace

ColourMode colourModeFor(std::optional<std::string_view> colorterm) {
  if (!colorterm) return ColourMode::ansi16;
  std::string lower(*colorterm);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower == "truecolor" || lower == "24bit" ? ColourMode::trueColour : ColourMode::ansi16;
}

std::string colourSequence(Colours colours, ColourMode mode, Backgrounds backgrounds) {
  std::string bytes = "\x1b[";
  // Both numbers are clamped before they index the tables below, so a number out of range picks
  // the nearest colour allowed.
  const int foreground = std::clamp(colours.foreground, 0, 15);
  const int background =
      std::clamp(colours.background, 0, backgrounds == Backgrounds::withBright ? 15 : 7);
  if (mode == ColourMode::trueColour) {
    appendRgb(bytes, "38;2;", kVgaPalette[foreground]);
    appendRgb(bytes, ";48;2;", kVgaPalette[background]);
  } else {
    // The table gives the offset within a group of eight, since PC and ANSI number the colours
    // differently. Background 12, light red, has offset 1 and becomes 100 + 1 = 101.
    const int foregroundBase = foreground < 8 ? 30 : 90;
    const int backgroundBase = background < 8 ? 40 : 100;
    bytes += std::to_string(foregroundBase + kAnsiColour[foreground]) + ";" +
             std::to_string(backgroundBase + kAnsiColour[background]);
  }
  bytes += "m";
  return bytes;
}

}  // namespace jxkvsx
