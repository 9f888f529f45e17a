#pragma once

// The text colours on a terminal, shared by the run's terminal display and the display-file
// viewer: how the terminal can show them, read from COLORTERM and its capabilities, and the
// bytes that set them.

#include <optional>
#include <string>
#include <string_view>

#include "console/page.h"
#include "terminal/terminal_capabilities.h"

namespace jxkvsx {

// How the text colours are written on a terminal.
enum class ColourMode {
  // Not at all: a terminal without colours gets no colour codes.
  none,
  // Its 8 colours: a bright foreground as bold in its base colour, a bright background as its
  // base colour.
  eight,
  // Its 16 ANSI colours.
  ansi16,
  // The PC's own colours in 24-bit form.
  trueColour,
};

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

// The select-graphic-rendition sequence for a text colour pair: the 16 colours as ANSI colours
// (30-37 and 90-97 for the foreground, 40-47 and, for bright backgrounds, 100-107 for the
// background), or as the PC's own colours in 24-bit form (trueColour; any other mode gives the
// ANSI colours). A foreground above 15 shows as 15. No other attribute is touched.
std::string colourSequence(Colours colours, ColourMode mode, Backgrounds backgrounds);

// The colour mode for a terminal with `terminal` and the COLORTERM variable: none without at least
// 8 colours set by setaf and setab (or built in); otherwise the 24-bit colours when COLORTERM says
// so (as colourModeFor reads it) of a terminal with 16 colours or more or whose entry says it
// takes 24-bit colours (RGB, Tc), else ansi16 from 16 colours up and eight below.
ColourMode colourModeFor(const TerminalCapabilities& terminal,
                         std::optional<std::string_view> colorterm);

// The bytes that set `colours` on a terminal with `terminal`, whatever was set before: none gives
// "", eight gives sgr0, bold for a foreground of 8 to 15, then setaf and setab of the base
// colours; ansi16 gives setaf and setab (colourSequence for joined colours); trueColour gives
// colourSequence. A foreground above 15 shows as 15, a background as `backgrounds` says.
// `bare` takes the sequences without their padding. Codes without the colours that the mode needs
// give "".
std::string rendition(Colours colours, ColourMode mode, Backgrounds backgrounds,
                      const TerminalCapabilities& terminal, bool bare = false);

}  // namespace jxkvsx
