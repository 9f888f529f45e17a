#pragma once

// The display codes of a BBS display file: code page 437 text with "@CLS@" (clear the screen)
// and "@XY@" (background X, foreground Y, hexadecimal digits of either case). The scanner takes
// a file in pieces as it is read and tells a handler what each piece holds, with no I/O.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace jxkvsx {

// What the scanner finds, in file order.
class DisplayCodeHandler {
 public:
  virtual ~DisplayCodeHandler() = default;
  // Bytes of text, never a line end; neighbouring text may come in several calls.
  virtual void text(std::string_view bytes) = 0;
  // A line end: CR LF, LF alone or CR alone.
  virtual void lineEnd() = 0;
  // "@CLS@"; `after` is the offset just past it in the bytes scanned.
  virtual void clearScreen(std::size_t after) = 0;
  // "@XY@", as the two colour numbers, 0 to 15.
  virtual void colours(std::uint8_t background, std::uint8_t foreground) = 0;
};

// The longest piece the scanner may leave for the next bytes: the start of a code.
inline constexpr std::size_t kDisplayCodeCarry = 4;

// Splits the bytes of a display file into text, codes and line ends for `handler`. "@CLS@"
// (upper case only) and "@" + two hexadecimal digits + "@" are codes; any other "@" is text, and
// the scan goes on at the byte after it, so "@@1F@" is the text "@" and then a code. A code
// never spans a line end. When more bytes follow (`atEnd` false), the bytes at the end that
// cannot be told yet (at most kDisplayCodeCarry: the start of a code, or a CR whose LF may
// follow) are left; returns how many bytes were taken, all of them at the end of the file.
std::size_t scanDisplayCodes(std::string_view bytes, bool atEnd, DisplayCodeHandler& handler);

}  // namespace jxkvsx
