#pragma once

// The text colours on a terminal, shared by the run's terminal display and the display-file
// viewer: how the terminal can show them, read from COLORTERM, and the select-graphic-rendition
// bytes that set them.

#include <optional>
#include <string>
#include <string_view>

#include "console/page.h"

namespace jxkvsx {

// How the text colours are written on a terminal: as its 16 ANSI colours, or as the PC's own
// colours in 24-bit form.
enum class ColourMode { ansi16, trueColour };

// The terminal's colours from the COLORTERM environment variable (absent: nullopt): the exact
// palette when it says "truecolor" or "24bit" (in any case), else the 16 ANSI colours.
ColourMode colourModeFor(std::optional<std::string_view> colorterm);

// Which background colours a rendition shows.
enum class Backgrounds {
  // 0 to 7, the console's backgrounds; a higher number shows as 7.
  darkOnly,
  // All 16; 8 to 15 as bright backgrounds (ANSI 100 to 107), never as blinking.
  withBright,
};

// Resets every attribute to the terminal's own.
inline constexpr std::string_view kResetAttributes = "\x1b[0m";

// The select-graphic-rendition sequence for a text colour pair: the 16 colours as ANSI colours
// (30-37 and 90-97 for the foreground, 40-47 and, for bright backgrounds, 100-107 for the
// background), or as the PC's own colours in 24-bit form. A foreground above 15 shows as 15. No
// other attribute is touched.
std::string colourSequence(Colours colours, ColourMode mode, Backgrounds backgrounds);

}  // namespace jxkvsx
