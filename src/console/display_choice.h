#pragma once

#include "console/terminal_colours.h"

namespace jxkvsx {

// The display a run uses, decided from what main reads of its environment.
struct DisplayChoice {
  // Standard output is a terminal: the terminal display; otherwise the headless one.
  bool terminal = false;
  // The terminal has an alternate screen to hold the run page.
  bool runPage = false;
  ColourMode colours = ColourMode::ansi16;
  // The Linux console, whose bell pitch and length can be set.
  bool linuxConsole = false;
  friend bool operator==(const DisplayChoice&, const DisplayChoice&) = default;
};

// Chooses the display from whether standard output is a terminal and the TERM and COLORTERM
// variables (null when unset). A TERM unset, empty, "dumb" or "unknown" has no alternate screen;
// any other is taken to have one. COLORTERM "truecolor" or "24bit", in any case, gives the 24-bit
// colours.
DisplayChoice chooseDisplay(bool outputIsTerminal, const char* term, const char* colorterm);

}  // namespace jxkvsx
