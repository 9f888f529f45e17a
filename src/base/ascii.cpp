/*
 * Applies asciiUpper byte by byte, so a folded text keeps its length.
 */
#include "base/ascii.h"

#include <algorithm>

namespace jxkvsx {

std::string asciiUpperCase(std::string_view text) {
  std::string upper(text);
  std::transform(upper.begin(), upper.end(), upper.begin(), asciiUpper);
  return upper;
}

bool equalIgnoringAsciiCase(std::string_view a, std::string_view b) {
  // Given both ends, std::equal returns false for texts of different lengths.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return asciiUpper(x) == asciiUpper(y); });
}

}  // namespace jxkvsx
