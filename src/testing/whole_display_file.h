#pragma once

// Display files held whole in memory, for tests and fuzz targets: their pieces as the scanner
// finds them, their screen as the layout makes it, and that screen through each renderer as one
// string, so that a test can compare exact tokens, cells and bytes.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/page.h"
#include "terminal/display_choice.h"
#include "terminal/terminal_colours.h"

namespace jxkvsx::testing {

// One piece of a display file, in file order.
struct DisplayToken {
  enum class Kind { text, clearScreen, colours, lineEnd };
  Kind kind = Kind::text;
  // For text: the bytes, borrowed from the file; never holds a line end.
  std::string_view text;
  // For colours: the two colour numbers, 0 to 15.
  std::uint8_t background = 0;
  std::uint8_t foreground = 0;
  friend bool operator==(const DisplayToken&, const DisplayToken&) = default;
};

// The file's pieces as scanDisplayCodes finds them; neighbouring text bytes come as one token.
std::vector<DisplayToken> parseDisplayCodes(std::string_view file);

// The screen of the whole file, from its screen start.
struct DisplayScreen {
  // The file cleared the screen; `rows` then holds what came after the last "@CLS@".
  bool clearsScreen = false;
  std::vector<std::vector<Cell>> rows;
};

DisplayScreen layOutDisplayFile(std::string_view file);

// The screen through each renderer, as one string.
std::string renderPlainText(const DisplayScreen& screen);
std::string renderTerminal(const DisplayScreen& screen, const TerminalRendering& rendering);
// The same for an xterm-like terminal showing UTF-8, with the built-in codes: ESC[2J ESC[H first
// when the file clears the screen, the colours as `mode` says.
std::string renderTerminal(const DisplayScreen& screen, ColourMode mode);
std::string renderHtml(const DisplayScreen& screen, std::string_view title);

}  // namespace jxkvsx::testing
