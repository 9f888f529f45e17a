#include "terminal/terminal_colours.h"

#include <algorithm>
#include <cctype>

#include "base/code_page_437.h"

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
  const int foreground = std::clamp(colours.foreground, 0, 15);
  const int background =
      std::clamp(colours.background, 0, backgrounds == Backgrounds::withBright ? 15 : 7);
  if (mode == ColourMode::trueColour) {
    appendRgb(bytes, "38;2;", kVgaPalette[foreground]);
    appendRgb(bytes, ";48;2;", kVgaPalette[background]);
  } else {
    const int foregroundBase = foreground < 8 ? 30 : 90;
    const int backgroundBase = background < 8 ? 40 : 100;
    bytes += std::to_string(foregroundBase + kAnsiColour[foreground]) + ";" +
             std::to_string(backgroundBase + kAnsiColour[background]);
  }
  bytes += "m";
  return bytes;
}

ColourMode colourModeFor(const TerminalCapabilities& codes,
                         std::optional<std::string_view> colorterm) {
  const bool eightOrMore =
      codes.joinedColours ||
      (codes.colours >= 8 && codes.foreground.size() >= 8 && codes.background.size() >= 8);
  if (!eightOrMore) return ColourMode::none;
  if (colourModeFor(colorterm) == ColourMode::trueColour) return ColourMode::trueColour;
  const bool sixteen =
      codes.joinedColours ||
      (codes.colours >= 16 && codes.foreground.size() >= 16 && codes.background.size() >= 16);
  return sixteen ? ColourMode::ansi16 : ColourMode::eight;
}

std::string rendition(Colours colours, ColourMode mode, Backgrounds backgrounds,
                      const TerminalCapabilities& codes, bool bare) {
  const auto form = [bare](const Sequence& sequence) -> const std::string& {
    return bare ? sequence.bare : sequence.padded;
  };
  const int foreground = std::clamp(colours.foreground, 0, 15);
  const int background =
      std::clamp(colours.background, 0, backgrounds == Backgrounds::withBright ? 15 : 7);
  switch (mode) {
    case ColourMode::none:
      return "";
    case ColourMode::trueColour:
      return colourSequence(colours, mode, backgrounds);
    case ColourMode::ansi16: {
      if (codes.joinedColours) return colourSequence(colours, mode, backgrounds);
      if (codes.foreground.size() < 16 || codes.background.size() < 16) return "";
      const auto index = [](int colour) {
        return std::size_t{colour < 8 ? 0U : 8U} + static_cast<std::size_t>(kAnsiColour[colour]);
      };
      return form(codes.foreground[index(foreground)]) + form(codes.background[index(background)]);
    }
    case ColourMode::eight: {
      if (codes.foreground.size() < 8 || codes.background.size() < 8) return "";
      // Bold can only be ended by sgr0, so every rendition starts from it.
      std::string bytes = form(codes.resetAttributes);
      if (foreground >= 8) bytes += form(codes.bold);
      bytes += form(codes.foreground[static_cast<std::size_t>(kAnsiColour[foreground])]);
      bytes += form(codes.background[static_cast<std::size_t>(kAnsiColour[background])]);
      return bytes;
    }
  }
  return "";
}

}  // namespace jxkvsx
