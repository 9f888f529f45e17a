#include "host/terminfo_posix.h"

#include <langinfo.h>
#include <term.h>

#include <algorithm>
#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "console/page.h"

// <term.h> defines a macro for every capability (`columns`, `lines`, `bell`...): it stays in this
// file alone, and nothing below names a capability except as the string tigetstr takes. The one
// that is also a member name here goes.
#undef bell

namespace jxkvsx {
namespace {

// tputs hands each byte to a function that takes no context; while one sequence is rendered,
// this names the string that collects it.
thread_local std::string* renderedBytes = nullptr;

extern "C" int collectByte(int byte) {
  renderedBytes->push_back(static_cast<char>(byte));
  return byte;
}

// The sequence as the terminal gets it, with the padding its entry asks for.
std::string padded(const char* sequence) {
  std::string bytes;
  renderedBytes = &bytes;
  tputs(sequence, 1, collectByte);
  renderedBytes = nullptr;
  return bytes;
}

// The string capability `name` of the current entry, or null when it has none.
const char* stringCapability(const char* name) {
  const char* value = tigetstr(name);
  // (char*) -1 names a capability that is not a string one.
  if (value == nullptr || reinterpret_cast<std::intptr_t>(value) == -1) return nullptr;
  return value;
}

Sequence sequence(const char* name) {
  const char* value = stringCapability(name);
  if (value == nullptr) return {};
  // tiparm takes the capability's own escapes ("%%") even when it has no parameters.
  const std::string expanded = tiparm(value);
  return Sequence{padded(expanded.c_str()), withoutPadding(expanded)};
}

Sequence sequenceWith(const char* format, int parameter) {
  const std::string expanded = tiparm(format, parameter);
  return Sequence{padded(expanded.c_str()), withoutPadding(expanded)};
}

TerminalCapabilities capabilitiesOfCurrentEntry() {
  TerminalCapabilities terminal;
  terminal.enterAlternateScreen = sequence("smcup");
  terminal.leaveAlternateScreen = sequence("rmcup");
  terminal.hideCursor = sequence("civis");
  terminal.showCursor = sequence("cnorm");
  terminal.clearScreen = sequence("clear");
  terminal.resetAttributes = sequence("sgr0");
  terminal.bold = sequence("bold");
  if (const char* ring = stringCapability("bel"); ring != nullptr) terminal.bell = padded(ring);
  if (const char* cup = stringCapability("cup"); cup != nullptr) {
    terminal.cursorTo.reserve(std::size_t{kRows} * kColumns);
    for (int row = 0; row < kRows; ++row) {
      for (int column = 0; column < kColumns; ++column) {
        terminal.cursorTo.push_back(padded(tiparm(cup, row, column)));
      }
    }
  }
  const char* setaf = stringCapability("setaf");
  const char* setab = stringCapability("setab");
  const int colours = tigetnum("colors");
  if (setaf != nullptr && setab != nullptr && colours > 0) {
    terminal.colours = colours;
    for (int colour = 0; colour < std::min(colours, 16); ++colour) {
      terminal.foreground.push_back(sequenceWith(setaf, colour));
      terminal.background.push_back(sequenceWith(setab, colour));
    }
  }
  terminal.wrapsAtOnce = tigetflag("am") == 1 && tigetflag("xenl") != 1;
  terminal.insertCharacter = sequence("ich1");
  if (const char* ich = stringCapability("ich");
      terminal.insertCharacter.empty() && ich != nullptr) {
    terminal.insertCharacter = sequenceWith(ich, 1);
  }
  terminal.clearToLineEnd = sequence("el");
  terminal.backgroundColourErase = tigetflag("bce") == 1;
  // RGB is a flag in some entries and a number in others; Tc is tmux's flag for the same.
  terminal.directColour = tigetflag("RGB") == 1 || tigetnum("RGB") > 0 || tigetflag("Tc") == 1;
  if (const char* pairs = stringCapability("acsc"); pairs != nullptr) {
    terminal.lineDrawingPairs = pairs;
  }
  terminal.enterLineDrawing = sequence("smacs");
  terminal.leaveLineDrawing = sequence("rmacs");
  terminal.enableLineDrawing = sequence("enacs");
  return terminal;
}

}  // namespace

std::optional<TerminalCapabilities> readTerminfo(const char* term, int fd) {
  if (term == nullptr || *term == '\0') return std::nullopt;
  int status = 0;
  // 0 is curses' OK, which <term.h> does not define.
  if (setupterm(term, fd, &status) != 0) {
    // 1: a hardcopy terminal, which has an entry but nothing to draw with.
    if (status == 1) return TerminalCapabilities{};
    return std::nullopt;
  }
  TerminalCapabilities terminal = capabilitiesOfCurrentEntry();
  del_curterm(cur_term);
  return terminal;
}

std::optional<std::string> localeCodeset() {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string previous = current != nullptr ? current : "C";
  if (std::setlocale(LC_CTYPE, "") == nullptr) return std::nullopt;
  std::string codeset = nl_langinfo(CODESET);
  std::setlocale(LC_CTYPE, previous.c_str());
  return codeset;
}

const char* localeName() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return nullptr;
}

}  // namespace jxkvsx
