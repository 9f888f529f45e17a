/*
 * Checks how code page 437 bytes show in each of the three character sets. One test compares
 * chosen bytes with their expected form in every set, including the fallback when the terminal's
 * pairs lack a character. The other sweeps all 256 byte values through the two sets that are not
 * UTF-8 and requires one printable ASCII character for each.
 */
#include "terminal/terminal_characters.h"

#include <gtest/gtest.h>

#include <string>

namespace jxkvsx {
namespace {

// An xterm's line-drawing set: ESC ( 0 and ESC ( B, each character itself.
TerminalCapabilities xtermLineDrawing() {
  TerminalCapabilities terminal;
  // Each character is paired with itself, so the expected line-drawing bytes below are the VT100
  // letters themselves.
  terminal.lineDrawingPairs = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
  terminal.enterLineDrawing = unpadded("\x1b(0");
  terminal.leaveLineDrawing = unpadded("\x1b(B");
  return terminal;
}

TEST(ShowCharacter, InEachCharacterSet) {
  struct Case {
    std::uint8_t byte;
    const char* utf8;
    ShownCharacter lineDrawing;
    const char* ascii;
  };
  // An entry without "true" is expected outside the line-drawing set; the blocks DBh and DFh are
  // such cases, showing "#" there while the shades use "a".
  const Case cases[] = {
      {'A', "A", {"A"}, "A"},
      {' ', " ", {" "}, " "},
      {0x00, " ", {" "}, " "},
      {0x01, "\u263A", {"?"}, "?"},
      {0x1B, "\u2190", {"?"}, "?"},
      {0x7F, "\u2302", {"?"}, "?"},
      {0x82, "\u00E9", {"?"}, "?"},
      {0xB0, "\u2591", {"a", true}, "#"},
      {0xB2, "\u2593", {"a", true}, "#"},
      {0xB3, "\u2502", {"x", true}, "|"},
      {0xBA, "\u2551", {"x", true}, "|"},
      {0xC4, "\u2500", {"q", true}, "-"},
      {0xCD, "\u2550", {"q", true}, "-"},
      {0xDA, "\u250C", {"l", true}, "+"},
      {0xC9, "\u2554", {"l", true}, "+"},
      {0xBF, "\u2510", {"k", true}, "+"},
      {0xC0, "\u2514", {"m", true}, "+"},
      {0xD9, "\u2518", {"j", true}, "+"},
      {0xC5, "\u253C", {"n", true}, "+"},
      {0xDB, "\u2588", {"#"}, "#"},
      {0xDF, "\u2580", {"#"}, "#"},
      {0xE1, "\u00DF", {"?"}, "?"},
      {0xFF, "\u00A0", {"?"}, "?"},
  };
  // Kept in a named string because the results borrow from it, and views into the temporary's
  // member would dangle.
  const std::string pairs = xtermLineDrawing().lineDrawingPairs;
  for (const Case& c : cases) {
    EXPECT_EQ(showCharacter(c.byte, CharacterSet::utf8, pairs), ShownCharacter{c.utf8})
        << "case byte " << int{c.byte};
    EXPECT_EQ(showCharacter(c.byte, CharacterSet::lineDrawing, pairs), c.lineDrawing)
        << "case byte " << int{c.byte};
    EXPECT_EQ(showCharacter(c.byte, CharacterSet::ascii, pairs), ShownCharacter{c.ascii})
        << "case byte " << int{c.byte};
  }
  // A set that lacks a character: its ASCII stand-in.
  EXPECT_EQ(showCharacter(0xB0, CharacterSet::lineDrawing, "qqxx"), ShownCharacter{"#"});
  // The first character of a pair is looked up and the second is sent: C4h wants "q" and yields
  // "Q".
  EXPECT_EQ(showCharacter(0xC4, CharacterSet::lineDrawing, "qQ"), (ShownCharacter{"Q", true}));
}

TEST(ShowCharacter, OutsideUtf8OnlyPrintableAscii) {
  const std::string pairs = xtermLineDrawing().lineDrawingPairs;
  for (CharacterSet set : {CharacterSet::lineDrawing, CharacterSet::ascii}) {
    // The counter is an int because an eight-bit one would wrap from 255 to 0 and never end the
    // loop.
    for (int byte = 0; byte < 256; ++byte) {
      const ShownCharacter shown = showCharacter(static_cast<std::uint8_t>(byte), set, pairs);
      // Fatal, so that the checks below do not index an empty view.
      ASSERT_EQ(shown.bytes.size(), 1u) << "byte " << byte;
      // Where char is signed, a byte above 7Fh is negative and fails here; where it is unsigned,
      // the next check catches it.
      EXPECT_GE(shown.bytes[0], 0x20) << "byte " << byte;
      EXPECT_LT(shown.bytes[0], 0x7F) << "byte " << byte;
    }
  }
}

}  // namespace
}  // namespace jxkvsx
