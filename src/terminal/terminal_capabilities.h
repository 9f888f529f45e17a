#pragma once

// What the terminal display and the viewer know of the terminal they write to: the control
// sequences of its terminfo entry, or the built-in ones of an xterm-like terminal, held as plain
// values that main reads once and hands down.

#include <string>
#include <string_view>
#include <vector>

namespace jxkvsx {

// One control sequence in two forms: `padded` as the run writes it, with the padding that the
// terminal's entry asks for, and `bare` without any, for a signal handler, which can neither
// pad nor wait. Both are "" when the terminal lacks the sequence.
struct Sequence {
  std::string padded;
  std::string bare;
  bool empty() const { return bare.empty(); }
  friend bool operator==(const Sequence&, const Sequence&) = default;
};

// A sequence that needs no padding: both forms the same bytes.
Sequence unpadded(std::string_view bytes);

// A terminal's sequences, named by their terminfo capabilities.
struct TerminalCapabilities {
  // smcup and rmcup: the alternate screen, which holds the run page.
  Sequence enterAlternateScreen;
  Sequence leaveAlternateScreen;
  // civis and cnorm.
  Sequence hideCursor;
  Sequence showCursor;
  // clear: the screen blanked in the current attributes, the cursor at the top left.
  Sequence clearScreen;
  // sgr0: every attribute back to the terminal's own, the line-drawing set left on some.
  Sequence resetAttributes;
  // bold: brightens an 8-colour terminal's foreground, and stands out on one without colours.
  Sequence bold;
  // rev: reverse video, which tells cells apart on a terminal without colours.
  Sequence reverse;
  // bel.
  std::string bell;
  // cup for each cell of a page: the cursor to row r, column c (from 1) is
  // cursorTo[(r - 1) * kColumns + c - 1]; empty when the terminal cannot address its cursor.
  std::vector<std::string> cursorTo;
  // colors: how many colours the terminal has (0 for none).
  int colours = 0;
  // setaf and setab for the terminal's colours 0 to 15 (the ANSI order: 0 black, 1 red, 2 green,
  // 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white, then their bright forms), for as many as it has.
  std::vector<Sequence> foreground;
  std::vector<Sequence> background;
  // The built-in bytes: the 16 ANSI colours of ECMA-48 set by one sequence for both colours of a
  // pair (colourSequence); `foreground` and `background` are then unused.
  bool joinedColours = false;
  // RGB or Tc: the entry says the terminal takes 24-bit colours, whatever its colour count.
  bool directColour = false;
  // acsc: pairs of a VT100 line-drawing character and the one that shows it on this terminal
  // between smacs and rmacs; enacs, when present, readies the set once.
  std::string lineDrawingPairs;
  Sequence enterLineDrawing;
  Sequence leaveLineDrawing;
  Sequence enableLineDrawing;

  // am without xenl: a character written in the last column moves the cursor on at once, so the
  // screen's bottom right cell cannot be written by moving past it without scrolling the screen.
  bool wrapsAtOnce = false;
  // ich1, or else ich with 1: a blank inserted at the cursor, the rest of the line moved right.
  Sequence insertCharacter;
  // el: the line cleared from the cursor to its end; with bce, in the current background.
  Sequence clearToLineEnd;
  bool backgroundColourErase = false;

  bool hasAlternateScreen() const { return !enterAlternateScreen.empty(); }
  bool hasCursorAddressing() const { return !cursorTo.empty(); }
  bool hasLineDrawing() const {
    return !lineDrawingPairs.empty() && !enterLineDrawing.empty() && !leaveLineDrawing.empty();
  }
  friend bool operator==(const TerminalCapabilities&, const TerminalCapabilities&) = default;
};

// The sequences of an xterm-like terminal, built in: used for a terminal type that has no
// terminfo entry on this host, and where no terminfo database is read at all. The alternate
// screen, the cursor hidden and shown, "ESC [ row ; column H", the 16 ANSI colours, no
// line-drawing set (such a terminal is taken to show UTF-8).
TerminalCapabilities builtInXtermCapabilities();

// A terminfo string capability without its padding: every "$<" delay ">" taken out, where the
// delay is digits with at most one point and may end in "*" and "/".
std::string withoutPadding(std::string_view capability);

// What a terminal's entry and its line speed say of padding.
struct PaddingRules {
  // The line's output speed in bits per second; 0 when unknown (not a terminal).
  long baudRate = 0;
  // xon: the terminal holds the sender back itself, so only a mandatory delay ("/") is padded.
  bool flowControl = false;
  // pb: no padding below this speed; -1 when the entry has none.
  long paddingBaudRate = -1;
  // npc: the terminal takes no pad character, so a delay cannot be sent at all.
  bool noPadCharacter = false;
  // pad: the pad character, NUL unless the entry names another.
  char padCharacter = '\0';
};

// A terminfo string capability with each of its delays replaced by the pad characters that last
// as long at the line's speed (nine bits a character, as the terminfo library counts them), where
// `rules` call for padding, and by nothing where they do not.
std::string withPadding(std::string_view capability, const PaddingRules& rules);

}  // namespace jxkvsx
