#pragma once

// How code page 437 text shows on a terminal: in UTF-8, or, where the locale's character set is
// not UTF-8, through the terminal's line-drawing set or in plain ASCII.

#include <cstdint>
#include <string>
#include <string_view>

#include "terminal/terminal_capabilities.h"

namespace jxkvsx {

enum class CharacterSet {
  // Every byte as its code page 437 character in UTF-8.
  utf8,
  // The box-drawing and shade characters through the terminal's line-drawing set (acsc), double
  // lines as single ones; those the set lacks as in `ascii`; everything else as in `ascii`.
  lineDrawing,
  // Printable ASCII as it is, byte 0 as a blank; the box-drawing characters as "+", "-" and
  // "|", the shades and blocks as "#"; every other byte (control bytes and bytes above 7Fh) as
  // "?".
  ascii,
};

// One character as the terminal gets it.
struct ShownCharacter {
  std::string_view bytes;
  // The bytes are meant for the line-drawing set: written between smacs and rmacs.
  bool lineDrawing = false;
  friend bool operator==(const ShownCharacter&, const ShownCharacter&) = default;
};

// How code page 437 byte `byte` shows in `set`, on a terminal whose acsc is `lineDrawingPairs`
// (pairs of a VT100 line-drawing character and the terminal's own for it). The bytes are borrowed
// from static tables or from `lineDrawingPairs`.
ShownCharacter showCharacter(std::uint8_t byte, CharacterSet set,
                             std::string_view lineDrawingPairs);

// Appends code page 437 characters to `bytes` as they show in `set`, entering the line-drawing
// set (smacs) before a run of its characters and leaving it (rmacs) after. Borrows both
// arguments.
class CharacterWriter {
 public:
  CharacterWriter(std::string& bytes, CharacterSet set, const TerminalCapabilities& terminal)
      : bytes_(bytes), set_(set), terminal_(terminal) {}
  void put(std::uint8_t byte);
  void put(std::string_view text);
  // Leaves the line-drawing set if in it; called before any other sequence and at the end.
  void leaveLineDrawing();

 private:
  std::string& bytes_;
  CharacterSet set_;
  const TerminalCapabilities& terminal_;
  bool inLineDrawing_ = false;
};

}  // namespace jxkvsx
