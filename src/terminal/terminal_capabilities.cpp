/*
 * Turns terminfo string capabilities into bytes that can be written as they stand, and builds the
 * sequence table for an xterm-like terminal. Both conversions walk the text with the same delay
 * parser: withoutPadding drops each delay it finds, while withPadding swaps it for pad characters
 * or for nothing. Whatever the parser does not accept as a delay passes through one byte at a
 * time, so malformed text survives unchanged in both.
 */
#include "terminal/terminal_capabilities.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "console/page.h"

namespace jxkvsx {
namespace {

// The length of the delay "$<...>" that starts `text`, or 0 when it holds none.
std::size_t delayLength(std::string_view text) {
  if (!text.starts_with("$<")) return 0;
  std::size_t at = 2;
  bool digits = false;
  bool point = false;
  for (; at < text.size(); ++at) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (std::isdigit(c) != 0) {
      digits = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  // At least one digit is needed, so "$<>" and "$<.>" count as ordinary text.
  if (!digits) return 0;
  if (at < text.size() && text[at] == '*') ++at;
  if (at < text.size() && text[at] == '/') ++at;
  if (at < text.size() && text[at] == '>') return at + 1;
  return 0;
}

}  // namespace

std::string withPadding(std::string_view capability, const PaddingRules& rules) {
  // This decides only for delays without "/"; a mandatory one is padded whatever the flow control
  // or minimum speed.
  const bool padsAtThisSpeed =
      !rules.flowControl && (rules.paddingBaudRate < 0 || rules.baudRate >= rules.paddingBaudRate);
  std::string bytes;
  bytes.reserve(capability.size());
  for (std::size_t at = 0; at < capability.size();) {
    const std::size_t delay = delayLength(capability.substr(at));
    if (delay == 0) {
      bytes.push_back(capability[at]);
      ++at;
      continue;
    }
    // The length covers "$<" and ">", so taking off three leaves the number and its flags:
    // "$<50/>" has length 6 and gives "50/".
    const std::string_view text = capability.substr(at + 2, delay - 3);
    at += delay;
    const bool mandatory = text.ends_with('/');
    if (rules.noPadCharacter || !(mandatory || padsAtThisSpeed)) continue;
    // Tenths of a millisecond, the finest the delay is written in; 64 bits, for times the line
    // speed pass what a 32-bit long holds.
    std::int64_t tenths = 0;
    bool point = false;
    int decimals = 0;
    for (const char c : text) {
      if (c == '.') {
        // The decimal counter moves only after the point, so the first decimal digit is kept and
        // later ones are dropped: "2.59" gives 25 tenths.
        point = true;
      } else if (std::isdigit(static_cast<unsigned char>(c)) != 0 && (!point || decimals++ == 0)) {
        tenths = tenths * 10 + (c - '0');
      }
    }
    // Without a decimal digit the number is still in whole milliseconds: "50" becomes 500 tenths.
    if (!point || decimals == 0) tenths *= 10;
    // A second has 10,000 tenths of a millisecond and a character takes nine bits, hence 90000.
    // 500 tenths at 38400 give 213, rounded down; a speed of 0 gives none.
    const std::int64_t count = tenths * rules.baudRate / 90000;
    // A negative count would become a huge size in the cast, so it is held at 0.
    bytes.append(static_cast<std::size_t>(std::max<std::int64_t>(count, 0)), rules.padCharacter);
  }
  return bytes;
}

Sequence unpadded(std::string_view bytes) {
  return Sequence{std::string(bytes), std::string(bytes)};
}

std::string withoutPadding(std::string_view capability) {
  std::string bytes;
  bytes.reserve(capability.size());
  for (std::size_t at = 0; at < capability.size();) {
    const std::size_t delay = delayLength(capability.substr(at));
    if (delay > 0) {
      at += delay;
    } else {
      bytes.push_back(capability[at]);
      ++at;
    }
  }
  return bytes;
}

TerminalCapabilities builtInXtermCapabilities() {
  TerminalCapabilities terminal;
  terminal.enterAlternateScreen = unpadded("\x1b[?1049h");
  terminal.leaveAlternateScreen = unpadded("\x1b[?1049l");
  terminal.hideCursor = unpadded("\x1b[?25l");
  terminal.showCursor = unpadded("\x1b[?25h");
  // Erasing the screen leaves the cursor where it was, so the move to the top left has to follow.
  terminal.clearScreen = unpadded("\x1b[2J\x1b[H");
  terminal.resetAttributes = unpadded("\x1b[0m");
  terminal.bold = unpadded("\x1b[1m");
  terminal.reverse = unpadded("\x1b[7m");
  // Pushed, not assigned from a literal: GCC 12 at -O3 takes that assignment's copy for an
  // overlapping one and warns (-Wrestrict) where none is.
  terminal.bell.push_back('\a');
  terminal.cursorTo.reserve(std::size_t{kRows} * kColumns);
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      // Rows are the outer loop, which gives the order that the index (row - 1) * kColumns +
      // column - 1 relies on.
      terminal.cursorTo.push_back("\x1b[" + std::to_string(row) + ";" + std::to_string(column) +
                                  "H");
    }
  }
  terminal.colours = 16;
  terminal.joinedColours = true;
  return terminal;
}

}  // namespace jxkvsx
