// The viewer's terminal output read back on libvterm's screen, as a terminal would show it.

#include <gtest/gtest.h>
#include <vterm.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "terminal/display_choice.h"
#include "testing/vterm_screen.h"
#include "testing/whole_display_file.h"

namespace jxkvsx {
namespace {

using testing::layOutDisplayFile;
using testing::renderPlainText;
using testing::renderTerminal;

// A terminal emulator's screen fed bytes; cells read back as UTF-8 and colours.
class EmulatedTerminal {
 public:
  // UTF-8 is switched on before bytes are fed, or each byte of a box character would be read by
  // itself. The hard reset gives the screen a defined, blank state before cells are read.
  EmulatedTerminal(int rows, int columns)
      : rows_(rows), columns_(columns), terminal_(vterm_new(rows, columns)) {
    vterm_set_utf8(terminal_, 1);
    screen_ = vterm_obtain_screen(terminal_);
    vterm_screen_reset(screen_, 1);
  }
  // The screen belongs to the VTerm and goes with it, so it is not freed separately. Copies are
  // forbidden because two owners would free the same VTerm.
  ~EmulatedTerminal() { vterm_free(terminal_); }
  EmulatedTerminal(const EmulatedTerminal&) = delete;
  EmulatedTerminal& operator=(const EmulatedTerminal&) = delete;

  void feed(std::string_view bytes) { vterm_input_write(terminal_, bytes.data(), bytes.size()); }

  VTermScreenCell cell(int row, int column) const {
    // Zeroed first, so a position for which libvterm fills nothing reads as a blank cell.
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
    return cell;
  }

  // The row's characters, blanks at the end removed.
  std::string rowText(int row) const {
    std::string text;
    for (int column = 0; column < columns_; ++column) {
      const VTermScreenCell c = cell(row, column);
      // A cell that was never written holds 0 and counts as a blank. Only the first code point of
      // a cell is taken.
      appendUtf8(text, c.chars[0] == 0 ? U' ' : c.chars[0]);
    }
    // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is empty.
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }

  std::string screenText() const {
    std::string text;
    // Each row ends in a newline, blank ones too, so expected texts need as many newlines as the
    // screen has rows.
    for (int row = 0; row < rows_; ++row) text += rowText(row) + "\n";
    return text;
  }

 private:
  // Writes one to three bytes, which covers code points up to U+FFFF. U+2554, a frame corner,
  // becomes E2 95 94: 2 from the top four bits, then 15 and 14 (hexadecimal) from two groups of
  // six.
  static void appendUtf8(std::string& text, char32_t c) {
    if (c < 0x80) {
      text += static_cast<char>(c);
    } else if (c < 0x800) {
      text += static_cast<char>(0xC0 | (c >> 6));
      text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      text += static_cast<char>(0xE0 | (c >> 12));
      text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      text += static_cast<char>(0x80 | (c & 0x3F));
    }
  }

  int rows_;
  int columns_;
  VTerm* terminal_;
  VTermScreen* screen_ = nullptr;
};

// Read in binary mode so that the CR LF line ends arrive unchanged on every host. A file that
// cannot be opened gives an empty string, and the comparisons then fail.
std::string sampleReport() {
  std::ifstream file(std::string(JXKVSX_SOURCE_DIR) + "/examples/expected-report.bbs",
                     std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// The palette index a 16-colour terminal shows, or -1 for an RGB or default colour.
int indexOf(const VTermColor& colour) {
  // Defaults are sorted out first, since a default colour carries a value as well. An expected
  // index of 0 therefore means that black was set explicitly.
  if (VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour)) return -1;
  return VTERM_COLOR_IS_INDEXED(&colour) ? colour.indexed.idx : -1;
}

std::string rgbOf(const VTermColor& colour) {
  if (!VTERM_COLOR_IS_RGB(&colour)) return "(not rgb)";
  return std::to_string(colour.rgb.red) + "," + std::to_string(colour.rgb.green) + "," +
         std::to_string(colour.rgb.blue);
}

// Takes a string and not a character, because a box character is three bytes long in UTF-8.
std::string repeated(std::string_view text, int times) {
  std::string result;
  for (int i = 0; i < times; ++i) result += text;
  return result;
}

TEST(TerminalView, SampleReportOnA16ColourTerminal) {
  EmulatedTerminal terminal(40, 80);
  terminal.feed("shell prompt left on the screen\r\n");
  terminal.feed(renderTerminal(layOutDisplayFile(sampleReport()), ColourMode::ansi16));

  // The prompt fed before stood on this row, so the output must have cleared it. The frame is 1 +
  // 77 + 1 = 79 columns wide, which puts its right edge at column 78.
  EXPECT_EQ(terminal.rowText(0), "\u2554" + repeated("\u2550", 77) + "\u2557");
  EXPECT_EQ(terminal.rowText(2), "\u2551" + std::string(25, ' ') + "J X   Kelvarionstatix  v1.0" +
                                     std::string(25, ' ') + "\u2551");
  EXPECT_EQ(terminal.rowText(4), "\u2551    " + repeated("\u2500", 70) + "   \u2551");
  EXPECT_EQ(terminal.rowText(7), "\u255A" + repeated("\u2550", 77) + "\u255D");
  EXPECT_EQ(terminal.rowText(9), "  Remote logons             36");
  EXPECT_EQ(terminal.rowText(11), "  Normal logoffs            37      ( 86 %)");
  // The rest of the screen is exactly the plain-text form, line for line.
  std::string plain = renderPlainText(layOutDisplayFile(sampleReport()));
  std::string trimmed;
  std::istringstream lines(plain);
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count) {
    // Trimmed in the same way as rowText does, so blanks at line ends cannot make the two forms
    // differ.
    trimmed += line.substr(0, line.find_last_not_of(' ') + 1) + "\n";
  }
  EXPECT_EQ(count, 38);
  // The report fills 38 of the 40 rows; the two left over are blank on the screen and need their
  // newlines here.
  for (; count < 40; ++count) trimmed += "\n";
  EXPECT_EQ(terminal.screenText(), trimmed);

  struct Case {
    const char* name;
    int row;
    int column;
    int foreground;
    int background;
  };
  // Indexes of a 16-colour palette: 4 blue, 15 bright white, 11 bright yellow, 7 light grey.
  const Case cases[] = {
      {"frame corner", 0, 0, 15, 4},
      {"frame right", 1, 78, 15, 4},
      {"title", 2, 30, 11, 4},
      {"blank before title", 2, 5, 11, 4},
      {"notice", 3, 10, 11, 4},
      {"rule under notice", 4, 5, 0, 4},
      {"date", 5, 25, 7, 4},
      {"frame bottom", 7, 40, 15, 4},
      {"logons", 9, 2, 15, 0},
      {"bulletins", 15, 2, 11, 0},
      {"downloads", 21, 2, 10, 0},
      {"personal mail", 26, 2, 14, 0},
      {"first user search", 32, 2, 12, 0},
      {"closing rule", 36, 40, 15, 4},
  };
  for (const Case& c : cases) {
    const VTermScreenCell cell = terminal.cell(c.row, c.column);
    EXPECT_EQ(indexOf(cell.fg), c.foreground) << "case " << c.name;
    EXPECT_EQ(indexOf(cell.bg), c.background) << "case " << c.name;
    // Bright colours must come from the palette and not through the blink attribute.
    EXPECT_EQ(cell.attrs.blink, 0u) << "case " << c.name;
  }
  // Attributes are the terminal's own again after the output.
  terminal.feed("Z");
  // The 38 lines fill rows 0 to 37 and the last one ends with a line break, so the next character
  // lands at the start of row 38.
  const VTermScreenCell after = terminal.cell(38, 0);
  EXPECT_EQ(after.chars[0], U'Z');
  EXPECT_TRUE(VTERM_COLOR_IS_DEFAULT_FG(&after.fg));
  EXPECT_TRUE(VTERM_COLOR_IS_DEFAULT_BG(&after.bg));
}

TEST(TerminalView, TrueColourShowsTheExactPalette) {
  EmulatedTerminal terminal(40, 80);
  terminal.feed(renderTerminal(layOutDisplayFile(sampleReport()), ColourMode::trueColour));
  // The cells are among those of the 16-colour test, now compared by their exact components, which
  // do not depend on a terminal's own palette.
  EXPECT_EQ(rgbOf(terminal.cell(0, 0).fg), "255,255,255");
  EXPECT_EQ(rgbOf(terminal.cell(0, 0).bg), "0,0,170");
  EXPECT_EQ(rgbOf(terminal.cell(2, 30).fg), "255,255,85");
  EXPECT_EQ(rgbOf(terminal.cell(5, 25).fg), "170,170,170");
  EXPECT_EQ(rgbOf(terminal.cell(9, 2).bg), "0,0,0");

  EmulatedTerminal brown(4, 80);
  // The first digit is the background and the second the foreground. Colour 6 is brown, with green
  // at 85 where a plain dark yellow would have 170.
  brown.feed(renderTerminal(layOutDisplayFile("@C6@x"), ColourMode::trueColour));
  EXPECT_EQ(rgbOf(brown.cell(0, 0).fg), "170,85,0");
  EXPECT_EQ(rgbOf(brown.cell(0, 0).bg), "255,85,85");
}

TEST(TerminalView, BrightBackgroundIsNotBlink) {
  EmulatedTerminal terminal(4, 80);
  // File colours have blue in bit 0 and red in bit 2, ANSI indexes the other way round, so the two
  // bits swap. Background C is bright (8) plus red (4) and becomes 8 + 1 = 9; foreground 1, blue,
  // becomes 4. F and 0 stay the same.
  terminal.feed(renderTerminal(layOutDisplayFile("@C0@x@F1@y"), ColourMode::ansi16));
  EXPECT_EQ(indexOf(terminal.cell(0, 0).bg), 9);
  EXPECT_EQ(indexOf(terminal.cell(0, 0).fg), 0);
  EXPECT_EQ(indexOf(terminal.cell(0, 1).bg), 15);
  EXPECT_EQ(indexOf(terminal.cell(0, 1).fg), 4);
  EXPECT_EQ(terminal.cell(0, 0).attrs.blink, 0u);
}

TEST(TerminalView, LongLinesWrapAtColumn80) {
  EmulatedTerminal terminal(8, 80);
  // The 100 a's split into 80 and 20. The 80 b's fill a row exactly, and their line end must not
  // add a blank row. The last line has no line end and wraps after 80 d's, leaving the e alone on
  // row 5.
  const std::string file = std::string(100, 'a') + "\r\n" + std::string(80, 'b') + "\r\nc\r\n@1F@" +
                           std::string(80, 'd') + "e";
  terminal.feed(renderTerminal(layOutDisplayFile(file), ColourMode::ansi16));
  EXPECT_EQ(terminal.screenText(), std::string(80, 'a') + "\n" + std::string(20, 'a') + "\n" +
                                       std::string(80, 'b') + "\nc\n" + std::string(80, 'd') +
                                       "\ne\n\n\n");
  // The colour set at the start of the line must carry over the wrap: bright white on blue.
  EXPECT_EQ(indexOf(terminal.cell(5, 0).fg), 15);
  EXPECT_EQ(indexOf(terminal.cell(5, 0).bg), 4);
}

// Outside a UTF-8 locale, on a terminal that reads one byte as one character, with xterm's
// line-drawing set and eight colours.
TEST(TerminalView, SampleReportOutsideUtf8OnAnEightColourTerminal) {
  TerminalRendering rendering;
  // A reference, so the settings below change the rendering that is passed on.
  TerminalCapabilities& capabilities = rendering.capabilities;
  capabilities.joinedColours = false;
  capabilities.colours = 8;
  // The position in each list is the colour's number: entry 4 is ESC[34m for the foreground and
  // ESC[44m for the background.
  for (int colour = 0; colour < 8; ++colour) {
    capabilities.foreground.push_back(unpadded("\x1b[3" + std::to_string(colour) + "m"));
    capabilities.background.push_back(unpadded("\x1b[4" + std::to_string(colour) + "m"));
  }
  // Read in twos: the VT100 name of a line character, then the byte that draws it on this
  // terminal. Here both are equal, so "qq" means that a horizontal line is sent as q, between the
  // sequences that enter and leave the set.
  capabilities.lineDrawingPairs = "``aaffggjjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
  capabilities.enterLineDrawing = unpadded("\x1b(0");
  capabilities.leaveLineDrawing = unpadded("\x1b(B");
  rendering.colourMode = ColourMode::eight;
  rendering.characters = CharacterSet::lineDrawing;
  const std::string output = renderTerminal(layOutDisplayFile(sampleReport()), rendering);
  // The cast is needed because char may be signed, and such bytes would then be negative and never
  // counted.
  EXPECT_EQ(std::count_if(output.begin(), output.end(),
                          [](char byte) { return static_cast<unsigned char>(byte) >= 0x80; }),
            0);
  // The qualifier picks the shared emulator and not the class above. Its rows and columns count
  // from 1, so row 1 here is row 0 in the earlier tests.
  testing::EmulatedTerminal terminal(40, 80, testing::EmulatorKind{false, true});
  terminal.feed(output);
  // Double lines as single ones; the text as it is.
  EXPECT_EQ(terminal.rowText(1), "\u250C" + repeated("\u2500", 77) + "\u2510");
  EXPECT_EQ(terminal.rowText(3), "\u2502" + std::string(25, ' ') + "J X   Kelvarionstatix  v1.0" +
                                     std::string(25, ' ') + "\u2502");
  EXPECT_EQ(terminal.rowText(5), "\u2502    " + repeated("\u2500", 70) + "   \u2502");
  EXPECT_EQ(terminal.rowText(8), "\u2514" + repeated("\u2500", 77) + "\u2518");
  EXPECT_EQ(terminal.rowText(10), "  Remote logons             36");
  // Bright colours as bold in their base colour: white on blue, yellow (bold brown) on blue.
  EXPECT_EQ(terminal.foreground(1, 1), 7);
  EXPECT_TRUE(terminal.bold(1, 1));
  // This emulator numbers colours as the file's digits do: blue is 1 and brown 6, where the ANSI
  // indexes are 4 and 3.
  EXPECT_EQ(terminal.background(1, 1), 1);
  EXPECT_EQ(terminal.foreground(3, 31), 6);
  EXPECT_TRUE(terminal.bold(3, 31));
  EXPECT_EQ(terminal.foreground(6, 26), 7);
  EXPECT_FALSE(terminal.bold(6, 26)) << "the date, light grey";
}

}  // namespace
}  // namespace jxkvsx
