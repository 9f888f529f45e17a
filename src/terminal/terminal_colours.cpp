/*
 * Decides how a terminal can take the 16 PC text colours and builds the bytes that set them. The
 * mode is settled first, from the terminal's capabilities and COLORTERM; rendition then turns a
 * colour pair into bytes by that mode, handing 24-bit and joined colours to colourSequence and
 * picking the entry's own sequences otherwise. Colour numbers are clamped before they index a
 * table, and nothing is kept between calls.
 */
#include "terminal/terminal_colours.h"

#include <algorithm>

#include "base/ascii.h"
#include "base/code_page_437.h"

namespace jxkvsx {
namespace {

// Appends the three channels in decimal after the prefix; the caller adds the closing m, so two
// calls can share one sequence.
void appendRgb(std::string& bytes, std::string_view prefix, const RgbColour& colour) {
  bytes += prefix;
  bytes += std::to_string(colour.red) + ";" + std::to_string(colour.green) + ";" +
           std::to_string(colour.blue);
}

}  // namespace

ColourMode colourModeFor(std::optional<std::string_view> colorterm) {
  if (!colorterm) return ColourMode::ansi16;
  return equalIgnoringAsciiCase(*colorterm, "truecolor") ||
                 equalIgnoringAsciiCase(*colorterm, "24bit")
             ? ColourMode::trueColour
             : ColourMode::ansi16;
}

std::string colourSequence(Colours colours, ColourMode mode, Backgrounds backgrounds) {
  std::string bytes = "\x1b[";
  const int foreground = std::clamp(colours.foreground, 0, 15);
  // Dark-only backgrounds are clamped, not folded: 12 becomes 7, light grey, while withBright
  // keeps 12 and turns 16 into 15.
  const int background =
      std::clamp(colours.background, 0, backgrounds == Backgrounds::withBright ? 15 : 7);
  if (mode == ColourMode::trueColour) {
    appendRgb(bytes, "38;2;", kVgaPalette[foreground]);
    appendRgb(bytes, ";48;2;", kVgaPalette[background]);
  } else {
    // kAnsiColour gives the place within a group of eight and the base chooses the group: yellow
    // 14 gives 90 + 3 = 93, blue 1 gives 40 + 4 = 44.
    const int foregroundBase = foreground < 8 ? 30 : 90;
    const int backgroundBase = background < 8 ? 40 : 100;
    bytes += std::to_string(foregroundBase + kAnsiColour[foreground]) + ";" +
             std::to_string(backgroundBase + kAnsiColour[background]);
  }
  bytes += "m";
  return bytes;
}

ColourMode colourModeFor(const TerminalCapabilities& terminal,
                         std::optional<std::string_view> colorterm) {
  // The count alone is not enough: rendition indexes both lists, so each must hold the sequences
  // too.
  const bool eightOrMore =
      terminal.joinedColours ||
      (terminal.colours >= 8 && terminal.foreground.size() >= 8 && terminal.background.size() >= 8);
  if (!eightOrMore) return ColourMode::none;
  const bool sixteen =
      terminal.joinedColours || (terminal.colours >= 16 && terminal.foreground.size() >= 16 &&
                                 terminal.background.size() >= 16);
  // COLORTERM is inherited from the emulator into screen sessions and onto the Linux console,
  // whose 8-colour entries drop 24-bit colours: it is believed only of a terminal whose entry
  // has 16 colours or more, or says it takes 24-bit colours, and of the built-in set.
  const bool mayTakeDirectColour = sixteen || terminal.directColour;
  if (mayTakeDirectColour && colourModeFor(colorterm) == ColourMode::trueColour) {
    return ColourMode::trueColour;
  }
  return sixteen ? ColourMode::ansi16 : ColourMode::eight;
}

std::string rendition(Colours colours, ColourMode mode, Backgrounds backgrounds,
                      const TerminalCapabilities& terminal, bool bare) {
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
      if (terminal.joinedColours) return colourSequence(colours, mode, backgrounds);
      if (terminal.foreground.size() < 16 || terminal.background.size() < 16) return "";
      // Entries 8 to 15 are the bright ones in ANSI order: 14 gives 8 + 3 = 11, the sequence for
      // bright yellow.
      const auto index = [](int colour) {
        return std::size_t{colour < 8 ? 0U : 8U} + static_cast<std::size_t>(kAnsiColour[colour]);
      };
      return form(terminal.foreground[index(foreground)]) +
             form(terminal.background[index(background)]);
    }
    case ColourMode::eight: {
      if (terminal.foreground.size() < 8 || terminal.background.size() < 8) return "";
      // Bold can only be ended by sgr0, so every rendition starts from it.
      std::string bytes = form(terminal.resetAttributes);
      if (foreground >= 8) bytes += form(terminal.bold);
      // kAnsiColour folds a bright colour onto its base, 12 and 4 both giving 1, so the index
      // stays below 8.
      bytes += form(terminal.foreground[static_cast<std::size_t>(kAnsiColour[foreground])]);
      bytes += form(terminal.background[static_cast<std::size_t>(kAnsiColour[background])]);
      return bytes;
    }
  }
  return "";
}

}  // namespace jxkvsx
