#include "base/ascii.h"

#include <gtest/gtest.h>

#include <string>

namespace jxkvsx {
namespace {

TEST(Ascii, OnlyTheLettersAToZChange) {
  std::string changed;
  for (int byte = 0; byte < 256; ++byte) {
    const char c = static_cast<char>(byte);
    if (asciiUpper(c) == c) continue;
    changed.push_back(c);
    EXPECT_EQ(asciiUpper(c) + 32, byte) << "byte " << byte;
  }
  EXPECT_EQ(changed, "abcdefghijklmnopqrstuvwxyz");
}

TEST(Ascii, TextsCompareFolded) {
  struct Case {
    std::string a;
    std::string b;
    bool equal;
  };
  const Case cases[] = {
      {"truecolor", "TrueColor", true},
      {"UTF-8", "utf-8", true},
      {"", "", true},
      {"LOG.TXT", "LOG.TXT ", false},
      // One bit apart, as a and A are, but no letters: a fold that only sets or clears 20h
      // would take them for each other.
      {"[", "{", false},
      {"@", "`", false},
      {"^", "~", false},
      // Code page 437's e with acute and E with acute are two letters to the program.
      {"\x82", "\x90", false},
      {"\x81", "\x9A", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(equalIgnoringAsciiCase(c.a, c.b), c.equal) << "case " << c.a << " / " << c.b;
    EXPECT_EQ(asciiUpperCase(c.a) == asciiUpperCase(c.b), c.equal) << "case " << c.a;
  }
  EXPECT_EQ(asciiUpperCase("caf\x82 Log-1.txt"), "CAF\x82 LOG-1.TXT");
}

}  // namespace
}  // namespace jxkvsx
