#include <gtest/gtest.h>

#include <string>

#include "terminal/terminal_characters.h"
#include "testing/vterm_screen.h"

namespace jxkvsx {
namespace {

using testing::EmulatedTerminal;
using testing::EmulatorKind;

// An xterm's line-drawing set: ESC ( 0 and ESC ( B, each character itself.
TerminalCapabilities xtermLineDrawing() {
  TerminalCapabilities terminal;
  terminal.lineDrawingPairs = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
  terminal.enterLineDrawing = unpadded("\x1b(0");
  terminal.leaveLineDrawing = unpadded("\x1b(B");
  return terminal;
}

// The Linux console's and screen's: the set readied once as G1 (enacs), then SO and SI.
TerminalCapabilities shiftedLineDrawing() {
  TerminalCapabilities terminal;
  terminal.lineDrawingPairs = "++,,--..00``aaffgghhiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
  terminal.enterLineDrawing = unpadded("\x0e");
  terminal.leaveLineDrawing = unpadded("\x0f");
  terminal.enableLineDrawing = unpadded("\x1b)0");
  return terminal;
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
    case 'a':
      return U'\u2592';
    default:
      return 0;
  }
}

TEST(CharacterWriter, BoxDrawingAndShadesShowOnATerminalThatIsNotUtf8) {
  struct Case {
    const char* name;
    TerminalCapabilities capabilities;
  };
  const Case cases[] = {{"xterm", xtermLineDrawing()}, {"SO and SI", shiftedLineDrawing()}};
  // Every box-drawing and shade character, then a letter that must show as itself.
  std::string text;
  for (int byte = 0xB0; byte <= 0xDA; ++byte) text += static_cast<char>(byte);
  text += "q";
  for (const Case& c : cases) {
    std::string bytes = c.capabilities.enableLineDrawing.padded;
    CharacterWriter writer(bytes, CharacterSet::lineDrawing, c.capabilities);
    writer.put(text);
    writer.leaveLineDrawing();
    EmulatedTerminal terminal(kRows, kColumns, EmulatorKind{false, true});
    terminal.feed(bytes);
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
      const auto byte = static_cast<std::uint8_t>(text[i]);
      const ShownCharacter shown =
          showCharacter(byte, CharacterSet::lineDrawing, c.capabilities.lineDrawingPairs);
      EXPECT_EQ(terminal.cellCode(1, static_cast<int>(i) + 1), vt100Shows(shown.bytes[0]))
          << "case " << c.name << " byte " << int{byte};
    }
    EXPECT_EQ(terminal.cellCode(1, static_cast<int>(text.size())), U'q')
        << "case " << c.name << ": the set is left after the run";
    // One enter and one leave for the whole run of line-drawing characters.
    const std::string& enter = c.capabilities.enterLineDrawing.padded;
    EXPECT_EQ(bytes.find(enter, bytes.find(enter) + 1), std::string::npos) << "case " << c.name;
  }
}

}  // namespace
}  // namespace jxkvsx
