/*
 * Lays out small in-memory files and compares the result in two ways: as plain text, for where
 * rows begin and end, and cell by cell, for the colours. Only what follows a file's last clear
 * code reaches the screen.
 */
#include "viewer/display_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/whole_display_file.h"

namespace jxkvsx {
namespace {

using testing::DisplayScreen;
using testing::layOutDisplayFile;
using testing::renderPlainText;

TEST(DisplayScreen, LinesWrapAtColumn80AndEveryLineIsKept) {
  const std::string eighty(80, 'x');
  struct Case {
    const char* name;
    std::string file;
    std::string text;
  };
  // With 81 characters the last one opens a second row, while after exactly 80 the line end closes
  // the full row and adds no empty one.
  const Case cases[] = {
      {"empty", "", ""},
      {"one line end", "\r\n", "\n"},
      {"last line end opens no row", "a\r\n", "a\n"},
      {"last line without line end", "a\r\nb", "a\nb\n"},
      {"empty last line", "a\r\n\r\n", "a\n\n"},
      {"lone LF and lone CR", "a\nb\rc", "a\nb\nc\n"},
      {"80 characters fill one row", eighty + "\r\nb", eighty + "\nb\n"},
      {"81 characters wrap", eighty + "yz", eighty + "\nyz\n"},
      {"160 characters make two rows", eighty + eighty + "\r\n", eighty + "\n" + eighty + "\n"},
      {"a code takes no cell", "@1F@" + eighty + "@0E@\r\n", eighty + "\n"},
      {"clear screen drops what came before", "old\r\nrow@CLS@new\r\n", "new\n"},
      {"clear screen takes the cursor home", "abc@CLS@d", "d\n"},
      {"code page 437", "\xC9\xCD\xBB\x01@", "\u2554\u2550\u2557\u263A@\n"},
      {"control bytes are pictures", std::string("\t\x1b\0", 3), "\u25CB\u2190 \n"},
      {"blanks are kept", "  a  \r\n", "  a  \n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(renderPlainText(layOutDisplayFile(c.file)), c.text) << "case " << c.name;
  }
}

TEST(DisplayScreen, CellsTakeTheColoursInForce) {
  // The clear comes last, so the flag is set although no row is left.
  const DisplayScreen screen = layOutDisplayFile("a@1F@b@c0@c\r\n@CLS@");
  EXPECT_TRUE(screen.clearsScreen);
  EXPECT_TRUE(screen.rows.empty());

  const DisplayScreen coloured = layOutDisplayFile("a@1F@b@c0@c\r\nd@CLS@e@4e@f");
  // Stops the test here on a wrong count, since rows[0] below needs a row.
  ASSERT_EQ(coloured.rows.size(), 1u);
  // 'e' has foreground 0 on background 12 from the "@c0@" before the clear, and "@4e@" then gives
  // 'f' 14 on 4.
  const std::vector<Cell> expected = {{'e', {0, 12}}, {'f', {14, 4}}};
  EXPECT_EQ(coloured.rows[0], expected);

  const DisplayScreen plain = layOutDisplayFile("a@1F@b@c0@c\r\nd");
  EXPECT_FALSE(plain.clearsScreen);
  const std::vector<std::vector<Cell>> rows = {
      {{'a', {7, 0}}, {'b', {15, 1}}, {'c', {0, 12}}},
      {{'d', {0, 12}}},
  };
  EXPECT_EQ(plain.rows, rows);
}

}  // namespace
}  // namespace jxkvsx
