#include "config/line_skippers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "config/text_file.h"

namespace jxkvsx {
namespace {

// Every line skipper the processor can run gives the portable one's result, on blocks full of
// the bytes that matter: CR, LF, NUL, Ctrl-Z, and long stretches without line ends.
TEST(LineSkippers, AllAgreeWithThePortableOne) {
  const std::vector<LineSkipper> skippers = availableLineSkippers();
  ASSERT_FALSE(skippers.empty());
  std::mt19937 random(99);
  const char alphabet[] = {'\r', '\n', 'a', 'b', ' ', '\r', '\n', 'x', '\0', '\x1a'};
  for (int round = 0; round < 3000; ++round) {
    const std::size_t size = 64 + random() % 900;
    std::string data(size + 1, 'a');
    const int specials = round % 3 == 0 ? 2 : 10;  // some rounds nearly free of NUL and Ctrl-Z
    for (char& c : data) {
      c = round % 7 == 0 && random() % 200 != 0 ? 'q' : alphabet[random() % specials];
    }
    const std::size_t begin = random() % 64;
    std::uint64_t expectedLines = 0;
    const std::size_t expected = skippers[0](data.data(), begin, size, expectedLines);
    for (std::size_t k = 1; k < skippers.size(); ++k) {
      std::uint64_t lines = 0;
      EXPECT_EQ(skippers[k](data.data(), begin, size, lines), expected) << "skipper " << k;
      EXPECT_EQ(lines, expectedLines) << "skipper " << k << " round " << round;
    }
  }
  // Long lines near the limit, where the skippers must hand over to the line reader.
  std::string longLines = std::string(TextFile::kLineLimit - 2, 'y') + "\r\n";
  longLines += std::string(TextFile::kLineLimit + 100, 'z') + "\r";
  for (LineSkipper skipper : skippers) {
    std::uint64_t lines = 0;
    const std::size_t start = skipper(longLines.data(), 0, longLines.size() - 1, lines);
    std::uint64_t portableLines = 0;
    EXPECT_EQ(start, skippers[0](longLines.data(), 0, longLines.size() - 1, portableLines));
    EXPECT_EQ(lines, portableLines);
  }
}

// The byte finder stops at the first CR, NUL or Ctrl-Z, in the 16-byte blocks and in the bytes
// after the last whole block alike.
TEST(LineSkippers, FindSpecialStopsAtTheFirstByteTheReaderMustSee) {
  struct Case {
    const char* name;
    std::string bytes;
    std::size_t expected;  // an offset into bytes, or bytes.size() for none
  };
  const Case cases[] = {
      {"empty", "", 0},
      {"plain text and LFs only", std::string(40, 'a') + "\n\nb", 43},
      {"CR first", "\rabc", 0},
      {"NUL in the second block", std::string(17, 'x') + '\0' + "yy", 17},
      {"Ctrl-Z at the end of the first block", std::string(15, 'x') + "\x1a\r", 15},
      {"CR in the bytes after the blocks", std::string(32, 'x') + "ab\r", 34},
      {"the first of several",
       std::string(20, 'x') + std::string("\x1a\0\r", 3) + std::string(20, 'y'), 20},
  };
  for (const Case& c : cases) {
    const char* begin = c.bytes.data();
    EXPECT_EQ(findSpecial(begin, begin + c.bytes.size()) - begin,
              static_cast<std::ptrdiff_t>(c.expected))
        << "case " << c.name;
  }
}

}  // namespace
}  // namespace jxkvsx
