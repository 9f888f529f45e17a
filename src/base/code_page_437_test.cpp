/*
 * Checks the table of UTF-8 forms in two ways: chosen bytes against their expected characters, and
 * all 256 entries for holding exactly one code point.
 */
#include "base/code_page_437.h"

#include <gtest/gtest.h>

namespace jxkvsx {
namespace {

TEST(CodePage437, TheCharactersTheScreensAndTheReportUse) {
  struct Case {
    unsigned char byte;
    std::string_view utf8;
  };
  const Case cases[] = {
      {0xB0, "\u2591"}, {0xB2, "\u2593"}, {0xB3, "\u2502"}, {0xC4, "\u2500"}, {0xDA, "\u250C"},
      {0xBF, "\u2510"}, {0xC0, "\u2514"}, {0xD9, "\u2518"}, {0xC9, "\u2554"}, {0xCD, "\u2550"},
      {0xBB, "\u2557"}, {0xBA, "\u2551"}, {0xC8, "\u255A"}, {0xBC, "\u255D"}, {0x82, "\u00E9"},
      {0xE1, "\u00DF"}, {0xFF, "\u00A0"}, {0x01, "\u263A"}, {0x7F, "\u2302"}, {'A', "A"},
      {0x00, " "},
  };
  for (const Case& c : cases) EXPECT_EQ(kCodePage437Utf8[c.byte], c.utf8) << "byte " << int(c.byte);
  // The @ after \xCD also ends the hex escape, which would otherwise take in a following hex
  // digit.
  EXPECT_EQ(codePage437ToUtf8("\xC9\xCD@1F@"), "\u2554\u2550@1F@");
}

TEST(CodePage437, EveryByteIsOneCharacter) {
  for (int byte = 0; byte < 256; ++byte) {
    const std::string_view utf8 = kCodePage437Utf8[static_cast<std::size_t>(byte)];
    ASSERT_FALSE(utf8.empty()) << byte;
    // One lead byte, then only continuation bytes: exactly one code point.
    int leads = 0;
    // Continuation bytes have 10 as their top two bits; E2 95 94, for one, counts a single lead.
    for (char c : utf8) leads += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    EXPECT_EQ(leads, 1) << byte;
  }
}

}  // namespace
}  // namespace jxkvsx
