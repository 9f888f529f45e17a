/*
 * Turns a page's characters into text, leaving out colours and cursor.
 */
#include "console/page.h"

namespace jxkvsx {

std::string Page::rowText(int r) const {
  std::string text;
  text.reserve(kColumns);
  for (int c = 1; c <= kColumns; ++c) text.push_back(static_cast<char>(cellAt(r, c).character));
  return text;
}

std::string Page::toString() const {
  std::string text;
  for (int r = 1; r <= kRows; ++r) {
    std::string row = rowText(r);
    // In a blank row nothing is found, and npos + 1 wraps to 0, so the whole row is erased.
    row.erase(row.find_last_not_of(' ') + 1);
    text += row;
    text.push_back('\n');
  }
  return text;
}

}  // namespace jxkvsx
