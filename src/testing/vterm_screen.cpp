/*
 * Wraps a libvterm terminal so that tests can ask what each cell shows. Bytes enter through feed,
 * libvterm updates its screen, and the cell queries read that screen afresh each time. Only the
 * alternate screen, the cursor's visibility and the bell are tracked here, through callbacks that
 * libvterm makes while it handles input. differencesFrom puts the queries together to compare the
 * screen with a page.
 */
#include "testing/vterm_screen.h"

#include <vterm.h>

#include <sstream>
#include <stdexcept>

#include "base/code_page_437.h"

namespace jxkvsx::testing {
namespace {

// `user` is the EmulatedTerminal given to vterm_screen_set_callbacks. Other properties are
// accepted without being recorded.
int onSetTermProp(VTermProp prop, VTermValue* value, void* user) {
  auto* terminal = static_cast<EmulatedTerminal*>(user);
  if (prop == VTERM_PROP_ALTSCREEN) terminal->setAlternateScreen(value->boolean != 0);
  if (prop == VTERM_PROP_CURSORVISIBLE) terminal->setCursorVisible(value->boolean != 0);
  return 1;
}

int onBell(void* user) {
  static_cast<EmulatedTerminal*>(user)->ring();
  return 1;
}

// The entries are matched by position in libvterm's struct: property changes are fourth and the
// bell fifth. A null entry means that event is not followed.
const VTermScreenCallbacks kCallbacks = {
    nullptr, nullptr, nullptr, onSetTermProp, onBell, nullptr, nullptr, nullptr,
};

// The lead byte tells the length and each further byte carries six bits. U+2500 takes three: 0xE2
// from the top bits (2), 0x94 from the middle six (0x14), 0x80 from the last six (0).
void appendUtf8(std::string& text, char32_t code) {
  if (code < 0x80) {
    text.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    text.push_back(static_cast<char>(0xC0 | (code >> 6)));
    text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    text.push_back(static_cast<char>(0xE0 | (code >> 12)));
    text.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    text.push_back(static_cast<char>(0xF0 | (code >> 18)));
    text.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    text.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

// The text colour whose ANSI colour is `ansi` (0 to 7), among colours 0 to 7.
int textColourOfAnsi(int ansi) {
  // Reads the table backwards: the index is the text colour, the entry its ANSI number.
  for (int colour = 0; colour < 8; ++colour) {
    if (kAnsiColour[colour] == ansi) return colour;
  }
  return kOtherColour;
}

}  // namespace

EmulatedTerminal::EmulatedTerminal(int rows, int columns, EmulatorKind kind)
    : rows_(rows), columns_(columns) {
  terminal_ = vterm_new(rows, columns);
  if (terminal_ == nullptr) throw std::runtime_error("vterm_new");
  vterm_set_utf8(terminal_, kind.utf8 ? 1 : 0);
  screen_ = vterm_obtain_screen(terminal_);
  // libvterm keeps `this` for its callbacks, so the object must stay at one address; copying is
  // deleted.
  vterm_screen_set_callbacks(screen_, &kCallbacks, this);
  vterm_screen_enable_altscreen(screen_, kind.alternateScreen ? 1 : 0);
  // The reset comes last, with the callbacks and the alternate screen already set up; libvterm
  // needs it before the screen is used.
  vterm_screen_reset(screen_, 1);
}

EmulatedTerminal::~EmulatedTerminal() {
  // Frees the screen too, which belongs to the terminal.
  vterm_free(terminal_);
}

void EmulatedTerminal::feed(std::string_view bytes) {
  // libvterm keeps its parsing state between calls, so an escape sequence or a UTF-8 character may
  // arrive in pieces, even one byte at a time.
  vterm_input_write(terminal_, bytes.data(), bytes.size());
  vterm_screen_flush_damage(screen_);
}

void EmulatedTerminal::resize(int rows, int columns) {
  // rowText and screenText loop to these sizes, so they must change together with libvterm's.
  rows_ = rows;
  columns_ = columns;
  vterm_set_size(terminal_, rows, columns);
}

char32_t EmulatedTerminal::cellCode(int row, int column) const {
  VTermScreenCell cell{};
  // libvterm counts rows and columns from 0, hence the subtraction here and in the other queries.
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  return cell.chars[0];
}

std::string EmulatedTerminal::cellText(int row, int column) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  std::string text;
  if (cell.chars[0] == 0) return " ";
  // A cell can hold a base character followed by combining ones; zero ends the list when it is not
  // full.
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
    appendUtf8(text, cell.chars[i]);
  }
  return text;
}

// Brings libvterm's three ways of giving a colour (default, indexed, RGB) to one number. The
// default is tested first because such a colour also carries an ordinary value, which could
// otherwise pass for a palette colour.
int EmulatedTerminal::colourOf(int row, int column, bool foreground) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  VTermColor colour = foreground ? cell.fg : cell.bg;
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) {
    return kDefaultColour;
  }
  if (VTERM_COLOR_IS_INDEXED(&colour)) {
    const int index = colour.indexed.idx;
    if (index < 8) return textColourOfAnsi(index);
    // Indexes 8 to 15 are the bright half: 12 is looked up as ANSI 4, then 8 is added. Indexes
    // from 16 up are not matched against the palette.
    if (index < 16) return 8 + textColourOfAnsi(index - 8);
    return kOtherColour;
  }
  for (int c = 0; c < 16; ++c) {
    const RgbColour& vga = kVgaPalette[c];
    // All three parts must match exactly; a near shade is kOtherColour.
    if (vga.red == colour.rgb.red && vga.green == colour.rgb.green && vga.blue == colour.rgb.blue) {
      return c;
    }
  }
  return kOtherColour;
}

bool EmulatedTerminal::bold(int row, int column) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  return cell.attrs.bold != 0;
}

bool EmulatedTerminal::reverse(int row, int column) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  return cell.attrs.reverse != 0;
}

// Gives the colour stored in the cell, also when the cell is in reverse video; the swap is not
// applied, and reverse() tells of it.
int EmulatedTerminal::foreground(int row, int column) const {
  return colourOf(row, column, true);
}

int EmulatedTerminal::background(int row, int column) const {
  return colourOf(row, column, false);
}

std::string EmulatedTerminal::rowText(int row) const {
  std::string text;
  for (int c = 1; c <= columns_; ++c) text += cellText(row, c);
  // In a blank row npos + 1 wraps to 0, so the whole text is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string EmulatedTerminal::screenText() const {
  std::string text;
  for (int r = 1; r <= rows_; ++r) text += rowText(r) + "\n";
  return text;
}

int EmulatedTerminal::cursorRow() const {
  VTermPos position{};
  // The cursor is kept in libvterm's state layer, not in its screen, and counts from 0; the home
  // position becomes row 1, column 1.
  vterm_state_get_cursorpos(vterm_obtain_state(terminal_), &position);
  return position.row + 1;
}

int EmulatedTerminal::cursorColumn() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(terminal_), &position);
  return position.col + 1;
}

std::string EmulatedTerminal::differencesFrom(const Page& page) const {
  std::string differences;
  int count = 0;
  // Only the area common to both is compared, so a smaller or larger terminal is no difference in
  // itself.
  for (int r = 1; r <= std::min(rows_, kRows); ++r) {
    for (int c = 1; c <= std::min(columns_, kColumns); ++c) {
      const Cell& cell = page.cellAt(r, c);
      const std::string expected(kCodePage437Utf8[cell.character]);
      const std::string shown = cellText(r, c);
      const int fg = foreground(r, c);
      const int bg = background(r, c);
      // Colours must match as numbers: a cell left in the terminal's default colour gives -1 and
      // differs from a black page cell, even if it looks black.
      if (shown == expected && fg == cell.colours.foreground && bg == cell.colours.background) {
        continue;
      }
      // The sixth difference ends the search, so the result has at most five lines and then "...".
      if (++count > 5) return differences + "...\n";
      std::ostringstream line;
      line << "row " << r << " column " << c << ": shows \"" << shown << "\" " << fg << " on " << bg
           << ", page has \"" << expected << "\" " << cell.colours.foreground << " on "
           << cell.colours.background << "\n";
      differences += line.str();
    }
  }
  return differences;
}

}  // namespace jxkvsx::testing
