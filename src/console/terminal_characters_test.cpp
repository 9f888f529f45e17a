/*
 * Checks how code page 437 bytes are shown in the three character sets, and that a run of them
 * reaches a terminal as the right glyphs. Two builders supply terminal codes for line drawing. The
 * first two tests call showCharacter on single bytes, while the last passes a whole text through
 * CharacterWriter into an emulated terminal. It then compares the cells with vt100Shows, which
 * turns a line-drawing letter back into the glyph a VT100 would display.
 */
#include "console/terminal_characters.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/vterm_screen.h"

namespace jxkvsx {
namespace {

using testing::EmulatedTerminal;
using testing::EmulatorKind;

// An xterm's line-drawing set: ESC ( 0 and ESC ( B, each character itself.
TerminalCapabilities xtermLineDrawing() {
  TerminalCapabilities codes;
  // Read two at a time: the first character is the VT100 name of a glyph, the second is the byte
  // to send for it. Here both are equal, so the horizontal line, named q, is sent as q.
  codes.lineDrawingPairs = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
  codes.enterLineDrawing = unpadded("\x1b(0");
  codes.leaveLineDrawing = unpadded("\x1b(B");
  return codes;
}

// The Linux console's and screen's: the set readied once as G1 (enacs), then SO and SI.
TerminalCapabilities shiftedLineDrawing() {
  TerminalCapabilities codes;
  codes.lineDrawingPairs = "++,,--..00``aaffgghhiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
  codes.enterLineDrawing = unpadded("\x0e");
  codes.leaveLineDrawing = unpadded("\x0f");
  codes.enableLineDrawing = unpadded("\x1b)0");
  return codes;
}

TEST(ShowCharacter, InEachCharacterSet) {
  struct Case {
    std::uint8_t byte;
    const char* utf8;
    // The flag true means that the byte must be sent while the line-drawing set is on; without it
    // the byte is plain ASCII.
    ShownCharacter lineDrawing;
    const char* ascii;
  };
  // Several bytes may share one result outside UTF-8. Double lines fall back to single ones, so
  // 0xBA gives the same x as 0xB3, and the corners all become + in ASCII. The blocks 0xDB and 0xDF
  // are # even in the line-drawing set, with the flag off.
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
  // The pair maps q to Q, which shows that the byte sent is the second of the pair and not the
  // VT100 name.
  EXPECT_EQ(showCharacter(0xC4, CharacterSet::lineDrawing, "qQ"), (ShownCharacter{"Q", true}));
}

TEST(ShowCharacter, OutsideUtf8OnlyPrintableAscii) {
  const std::string pairs = xtermLineDrawing().lineDrawingPairs;
  for (CharacterSet set : {CharacterSet::lineDrawing, CharacterSet::ascii}) {
    for (int byte = 0; byte < 256; ++byte) {
      const ShownCharacter shown = showCharacter(static_cast<std::uint8_t>(byte), set, pairs);
      // Fatal for the test, because the next two lines read bytes[0]. One byte for one character
      // also keeps the columns aligned.
      ASSERT_EQ(shown.bytes.size(), 1u) << "byte " << byte;
      // From 0x20 to 0x7E: a control byte here would act on the terminal instead of filling a
      // cell.
      EXPECT_GE(shown.bytes[0], 0x20) << "byte " << byte;
      EXPECT_LT(shown.bytes[0], 0x7F) << "byte " << byte;
    }
  }
}

// What a VT100 shows for each line-drawing character used.
char32_t vt100Shows(char c) {
  switch (c) {
    case 'x':
      return U'\u2502';
    case 'q':
      return U'\u2500';
    case 'l':
      return U'\u250C';
    case 'k':
      return U'\u2510';
    case 'm':
      return U'\u2514';
    case 'j':
      return U'\u2518';
    case 't':
      return U'\u251C';
    case 'u':
      return U'\u2524';
    case 'v':
      return U'\u2534';
    case 'w':
      return U'\u252C';
    case 'n':
      return U'\u253C';
    // The light shade 0xB0 and the dark shade 0xB2 are both sent as a, so both are expected as
    // this medium shade.
    case 'a':
      return U'\u2592';
    default:
      return 0;
  }
}

TEST(CharacterWriter, BoxDrawingAndShadesShowOnATerminalThatIsNotUtf8) {
  struct Case {
    const char* name;
    TerminalCapabilities codes;
  };
  const Case cases[] = {{"xterm", xtermLineDrawing()}, {"SO and SI", shiftedLineDrawing()}};
  // Every box-drawing and shade character, then a letter that must show as itself.
  std::string text;
  // These are 43 bytes, so with the letter after them the text takes 44 columns and stays on row
  // 1. The counter is an int and is narrowed only when appended.
  for (int byte = 0xB0; byte <= 0xDA; ++byte) text += static_cast<char>(byte);
  // The letter q is also the name of the horizontal line, so it would show as a line if the set
  // were still on.
  text += "q";
  for (const Case& c : cases) {
    // The enabling bytes must come before the writer's output: SO only switches to G1, which has
    // to hold the line-drawing set by then.
    std::string bytes = c.codes.enableLineDrawing.padded;
    CharacterWriter writer(bytes, CharacterSet::lineDrawing, c.codes);
    writer.put(text);
    writer.leaveLineDrawing();
    EmulatedTerminal terminal(kRows, kColumns, EmulatorKind{false, true});
    terminal.feed(bytes);
    // Stops before the final q, which is checked on its own below. Screen columns count from 1, so
    // text[0] is in column 1.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
      const auto byte = static_cast<std::uint8_t>(text[i]);
      const ShownCharacter shown =
          showCharacter(byte, CharacterSet::lineDrawing, c.codes.lineDrawingPairs);
      // The expected glyph goes through showCharacter, so this checks the switching between sets;
      // the choice of letters is checked by the table test above.
      EXPECT_EQ(terminal.cellCode(1, static_cast<int>(i) + 1), vt100Shows(shown.bytes[0]))
          << "case " << c.name << " byte " << int{byte};
    }
    EXPECT_EQ(terminal.cellCode(1, static_cast<int>(text.size())), U'q')
        << "case " << c.name << ": the set is left after the run";
    // One enter and one leave for the whole run of line-drawing characters.
    const std::string& enter = c.codes.enterLineDrawing.padded;
    // The second search starts one place after the first hit, so npos means that the set was not
    // entered again within the run.
    EXPECT_EQ(bytes.find(enter, bytes.find(enter) + 1), std::string::npos) << "case " << c.name;
  }
}

}  // namespace
}  // namespace jxkvsx
