#include "host/terminfo_posix.h"

#include <term.h>
#include <termios.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "console/page.h"

// <term.h> defines a macro for every capability (`columns`, `lines`, `bell`...): it stays in this
// file alone, and nothing below names a capability except as the string tigetstr takes. The one
// that is also a member name here goes.
#undef bell

namespace jxkvsx {
namespace {

// The string capability `name` of the current entry, or null when it has none.
const char* stringCapability(const char* name) {
  const char* value = tigetstr(name);
  // (char*) -1 names a capability that is not a string one.
  if (value == nullptr || reinterpret_cast<std::intptr_t>(value) == -1) return nullptr;
  return value;
}

// The line speed of terminal `fd` in bits per second, 0 when it is no terminal.
long baudRateOf(int fd) {
  termios mode{};
  if (fd < 0 || ::tcgetattr(fd, &mode) != 0) return 0;
  struct Speed {
    speed_t code;
    long bits;
  };
  static constexpr Speed kSpeeds[] = {
      {B50, 50},       {B75, 75},         {B110, 110},       {B134, 134},       {B150, 150},
      {B200, 200},     {B300, 300},       {B600, 600},       {B1200, 1200},     {B1800, 1800},
      {B2400, 2400},   {B4800, 4800},     {B9600, 9600},     {B19200, 19200},   {B38400, 38400},
      {B57600, 57600}, {B115200, 115200}, {B230400, 230400}, {B460800, 460800}, {B921600, 921600},
  };
  const speed_t code = ::cfgetospeed(&mode);
  for (const Speed& speed : kSpeeds) {
    if (speed.code == code) return speed.bits;
  }
  return 0;
}

// What the current entry and the line speed of `fd` say of padding. The terminfo library's own
// tputs pads a program that has set up no screen whatever the entry says, so the run pads by
// the entry's rules itself.
PaddingRules paddingRulesOf(int fd) {
  PaddingRules rules;
  rules.baudRate = baudRateOf(fd);
  rules.flowControl = tigetflag("xon") == 1;
  const int paddingBaudRate = tigetnum("pb");
  rules.paddingBaudRate = paddingBaudRate >= 0 ? paddingBaudRate : -1;
  rules.noPadCharacter = tigetflag("npc") == 1;
  if (const char* pad = stringCapability("pad"); pad != nullptr && *pad != '\0') {
    rules.padCharacter = *pad;
  }
  return rules;
}

Sequence expandedSequence(const std::string& expanded, const PaddingRules& rules) {
  return Sequence{withPadding(expanded, rules), withoutPadding(expanded)};
}

Sequence sequence(const char* name, const PaddingRules& rules) {
  const char* value = stringCapability(name);
  if (value == nullptr) return {};
  // tiparm takes the capability's own escapes ("%%") even when it has no parameters.
  return expandedSequence(tiparm(value), rules);
}

Sequence sequenceWith(const char* format, int parameter, const PaddingRules& rules) {
  return expandedSequence(tiparm(format, parameter), rules);
}

TerminalCapabilities capabilitiesOfCurrentEntry(int fd) {
  const PaddingRules rules = paddingRulesOf(fd);
  TerminalCapabilities terminal;
  terminal.enterAlternateScreen = sequence("smcup", rules);
  terminal.leaveAlternateScreen = sequence("rmcup", rules);
  terminal.hideCursor = sequence("civis", rules);
  terminal.showCursor = sequence("cnorm", rules);
  terminal.clearScreen = sequence("clear", rules);
  terminal.resetAttributes = sequence("sgr0", rules);
  terminal.bold = sequence("bold", rules);
  terminal.reverse = sequence("rev", rules);
  if (const char* ring = stringCapability("bel"); ring != nullptr)
    terminal.bell = withPadding(ring, rules);
  if (const char* cup = stringCapability("cup"); cup != nullptr) {
    terminal.cursorTo.reserve(std::size_t{kRows} * kColumns);
    for (int row = 0; row < kRows; ++row) {
      for (int column = 0; column < kColumns; ++column) {
        terminal.cursorTo.push_back(withPadding(tiparm(cup, row, column), rules));
      }
    }
  }
  const char* setaf = stringCapability("setaf");
  const char* setab = stringCapability("setab");
  const int colours = tigetnum("colors");
  if (setaf != nullptr && setab != nullptr && colours > 0) {
    terminal.colours = colours;
    for (int colour = 0; colour < std::min(colours, 16); ++colour) {
      terminal.foreground.push_back(sequenceWith(setaf, colour, rules));
      terminal.background.push_back(sequenceWith(setab, colour, rules));
    }
  }
  terminal.wrapsAtOnce = tigetflag("am") == 1 && tigetflag("xenl") != 1;
  terminal.insertCharacter = sequence("ich1", rules);
  if (const char* ich = stringCapability("ich");
      terminal.insertCharacter.empty() && ich != nullptr) {
    terminal.insertCharacter = sequenceWith(ich, 1, rules);
  }
  terminal.clearToLineEnd = sequence("el", rules);
  terminal.backgroundColourErase = tigetflag("bce") == 1;
  // RGB is a flag in some entries and a number in others; Tc is tmux's flag for the same.
  terminal.directColour = tigetflag("RGB") == 1 || tigetnum("RGB") > 0 || tigetflag("Tc") == 1;
  if (const char* pairs = stringCapability("acsc"); pairs != nullptr) {
    terminal.lineDrawingPairs = pairs;
  }
  terminal.enterLineDrawing = sequence("smacs", rules);
  terminal.leaveLineDrawing = sequence("rmacs", rules);
  terminal.enableLineDrawing = sequence("enacs", rules);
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
  TerminalCapabilities terminal = capabilitiesOfCurrentEntry(fd);
  del_curterm(cur_term);
  return terminal;
}

}  // namespace jxkvsx
