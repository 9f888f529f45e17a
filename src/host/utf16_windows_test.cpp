/*
 * Checks one table in both directions, then malformed input, which becomes U+FFFD and so cannot
 * round-trip.
 */
#include "host/utf16_windows.h"

#include <gtest/gtest.h>

#include <string>

namespace jxkvsx {
namespace {

TEST(Utf16, BothWaysForEveryLengthOfCharacter) {
  struct Case {
    const char* name;
    std::string utf8;
    std::wstring utf16;
  };
  const Case cases[] = {
      {"nothing", "", L""},
      {"ASCII", "REPORT.BBS", L"REPORT.BBS"},
      {"two bytes", "Caf\xC3\xA9", L"Caf\u00E9"},
      {"three bytes", "\xE2\x95\x94\xE2\x95\x90", L"\u2554\u2550"},
      {"four bytes, a surrogate pair", "\xF0\x9D\x84\x9E.txt", L"\xD834\xDD1E.txt"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(utf16Of(c.utf8), c.utf16) << "case " << c.name;
    EXPECT_EQ(utf8Of(c.utf16), c.utf8) << "case " << c.name;
  }
}

TEST(Utf16, WhatIsNotUtfBecomesTheReplacementCharacter) {
  // The literal is split because a hex escape swallows the hex digits after it: "\xFFb" would be
  // one escape.
  EXPECT_EQ(utf16Of("a\xFF"
                    "b"),
            L"a\uFFFDb");
  // 0xD834 opens a surrogate pair, but b is no low half.
  EXPECT_EQ(utf8Of(std::wstring(L"a") + wchar_t(0xD834) + L"b"),
            "a\xEF\xBF\xBD"
            "b");
}

}  // namespace
}  // namespace jxkvsx
