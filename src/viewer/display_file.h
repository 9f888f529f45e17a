#pragma once

// Display files as a caller's 80-column colour terminal shows them: code page 437 text with the
// display codes "@CLS@" (clear the screen) and "@XY@" (background X, foreground Y, hexadecimal
// digits of either case). The parser and the screen are plain values; the renderers turn a
// screen into terminal output, plain UTF-8 text or an HTML page, with no I/O of their own.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/display_choice.h"
#include "console/page.h"
#include "console/terminal_colours.h"

namespace jxkvsx {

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

// Splits a display file into text, codes and line ends. A line end is CR LF, LF alone or CR
// alone. "@CLS@" (upper case only) and "@" + two hexadecimal digits + "@" are codes; any other
// "@" is text, and the scan goes on at the byte after it, so "@@1F@" is the text "@" and then a
// code. A code never spans a line end. Neighbouring text bytes come as one token.
std::vector<DisplayToken> parseDisplayCodes(std::string_view file);

// What a display file leaves on an 80-column screen that keeps every line: one row per line of
// the file (a last line end opens no further row), each holding the cells written on it (colours
// 0 to 15 for both the foreground and the background), at most 80; a longer line goes on in the
// next row. Cells never written are blank on black.
struct DisplayScreen {
  // The file cleared the screen; `rows` then holds what came after the last "@CLS@".
  bool clearsScreen = false;
  std::vector<std::vector<Cell>> rows;
};

// Shows the file on an empty screen in light grey on black. Every byte that is not a code or a
// line end takes one cell, control bytes included (they have code page 437 pictures). "@CLS@"
// empties the screen and takes the cursor home; the colours stay as they were.
DisplayScreen layOutDisplayFile(std::string_view file);

// The rows as UTF-8 text, each ended by LF, without colours: the cells written, blanks kept.
std::string renderPlainText(const DisplayScreen& screen);

// Output for a terminal with `codes`: its clear first when the file clears the screen, then each
// row in its colours (a bright background as a bright background where the terminal has one,
// never blinking) and characters as the codes show them, attributes reset before every CR LF
// after a row that set them, so that the output ends with the terminal's own attributes.
std::string renderTerminal(const DisplayScreen& screen, const TerminalCodes& codes);

// The same for an xterm-like terminal showing UTF-8, with the built-in codes: ESC[2J ESC[H first
// when the file clears the screen, the colours as `mode` says.
std::string renderTerminal(const DisplayScreen& screen, ColourMode mode);

// One self-contained HTML page (inline CSS, no scripts, no external files) showing the screen
// in one <pre>, each row 80 cells wide. Every character from the file is escaped where HTML
// gives it a meaning; in `title` a byte other than printable ASCII becomes "?". Nothing from
// either can become markup.
std::string renderHtml(const DisplayScreen& screen, std::string_view title);

}  // namespace jxkvsx
