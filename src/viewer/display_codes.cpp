/*
 * Cuts display bytes into text, line ends and codes, and hands each piece to a handler in file
 * order. scanDisplayCodes jumps from one candidate byte to the next with findCodeOrLineEnd, asks
 * classify about each '@', and sends the text gathered since textStart before any other event.
 * Nothing is kept between calls: the caller must pass the bytes not taken again, in front of the
 * next ones.
 */
#include "viewer/display_codes.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace jxkvsx {
namespace {

constexpr std::string_view kClearScreen = "@CLS@";

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The first '@', CR or LF in [p, end), or `end`: everything before it is text.
const char* findCodeOrLineEnd(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i at = _mm_set1_epi8('@');
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  // Only whole blocks of 16 are loaded, so nothing past end is read; the plain loop takes the last
  // 15 bytes or fewer.
  while (end - p >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hits =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, at), _mm_cmpeq_epi8(bytes, cr)),
                     _mm_cmpeq_epi8(bytes, lf));
    if (const int mask = _mm_movemask_epi8(hits); mask != 0) return p + __builtin_ctz(mask);
    p += 16;
  }
#endif
  for (; p < end; ++p) {
    if (*p == '@' || *p == '\r' || *p == '\n') return p;
  }
  return end;
}

enum class AtSign { text, clearScreen, colours, undecided };

// What the '@' that `rest` starts with is; undecided when more bytes may make it a code.
AtSign classify(std::string_view rest, bool atEnd) {
  if (rest.starts_with(kClearScreen)) return AtSign::clearScreen;
  if (rest.size() >= 4 && hexValue(rest[1]) >= 0 && hexValue(rest[2]) >= 0 && rest[3] == '@') {
    return AtSign::colours;
  }
  if (!atEnd) {
    if (rest.size() < kClearScreen.size() && kClearScreen.starts_with(rest)) {
      return AtSign::undecided;
    }
    // Fewer than four bytes, and those seen so far fit a colour code: "@1" waits for more, "@G" is
    // text at once.
    if (rest.size() < 4 && (rest.size() < 2 || hexValue(rest[1]) >= 0) &&
        (rest.size() < 3 || hexValue(rest[2]) >= 0)) {
      return AtSign::undecided;
    }
  }
  return AtSign::text;
}

}  // namespace

std::size_t scanDisplayCodes(std::string_view bytes, bool atEnd, DisplayCodeHandler& handler) {
  const char* const begin = bytes.data();
  const char* const end = begin + bytes.size();
  const char* textStart = begin;
  const char* p = begin;
  auto flushText = [&] {
    if (p > textStart)
      handler.text(std::string_view(textStart, static_cast<std::size_t>(p - textStart)));
  };
  bool undecided = false;
  while (!undecided && (p = findCodeOrLineEnd(p, end)) != end) {
    if (*p == '\n' || *p == '\r') {
      // p stays on the CR, so the text before it is still flushed below and the CR itself is not
      // counted as taken.
      if (*p == '\r' && p + 1 == end && !atEnd) break;  // its LF may come next
      flushText();
      handler.lineEnd();
      p += (*p == '\r' && p + 1 < end && p[1] == '\n') ? 2 : 1;
      textStart = p;
      continue;
    }
    switch (classify(std::string_view(p, static_cast<std::size_t>(end - p)), atEnd)) {
      case AtSign::text:
        // textStart stays where it is, so this '@' goes out together with the text around it.
        ++p;
        break;
      case AtSign::undecided:
        undecided = true;
        break;
      case AtSign::clearScreen:
        flushText();
        p += kClearScreen.size();
        handler.clearScreen(static_cast<std::size_t>(p - begin));
        textStart = p;
        break;
      case AtSign::colours:
        flushText();
        handler.colours(static_cast<std::uint8_t>(hexValue(p[1])),
                        static_cast<std::uint8_t>(hexValue(p[2])));
        p += 4;
        textStart = p;
        break;
    }
  }
  flushText();
  return static_cast<std::size_t>(p - begin);
}

}  // namespace jxkvsx
