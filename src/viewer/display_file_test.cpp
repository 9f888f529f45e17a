/*
 * Takes display files through each stage: parsing codes into tokens, laying the bytes out as rows
 * of coloured cells, and rendering those rows as plain text, terminal sequences or an HTML page.
 * Most tests walk a table of named cases. Two helpers make results comparable: describe() flattens
 * tokens into one short string, and preText() recovers the page's preformatted text so that it can
 * be set against the screen it came from.
 */
#include "viewer/display_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "base/code_page_437.h"
#include "testing/samples.h"

namespace jxkvsx {
namespace {

// The tokens in a short form: T[text], C(X,Y) with upper-case digits, CLS, EOL.
std::string describe(const std::vector<DisplayToken>& tokens) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (const DisplayToken& token : tokens) {
    if (!text.empty()) text += ' ';
    switch (token.kind) {
      case DisplayToken::Kind::text:
        text += "T[" + std::string(token.text) + "]";
        break;
      case DisplayToken::Kind::clearScreen:
        text += "CLS";
        break;
      case DisplayToken::Kind::lineEnd:
        text += "EOL";
        break;
      case DisplayToken::Kind::colours:
        // Background comes first, as in the code itself: "@1F@" gives C(1,F). Both values index
        // the 16 digits, so they must be 0 to 15.
        text +=
            std::string("C(") + kDigits[token.background] + "," + kDigits[token.foreground] + ")";
        break;
    }
  }
  return text;
}

TEST(DisplayCodes, ParsesCodesNearMissesAndLineEnds) {
  struct Case {
    const char* name;
    std::string_view file;
    std::string_view tokens;
  };
  // A near miss does not hide a code after it: in "@@1F@" the first sign is text and the second
  // opens a code. A code that matches uses up its closing sign, so "@1F@1E@" leaves "1E@" as text.
  // The last case gives explicit lengths because its NUL would otherwise end the string.
  const Case cases[] = {
      {"empty file", "", ""},
      {"colour code", "@1F@", "C(1,F)"},
      {"lower-case hex", "@1f@", "C(1,F)"},
      {"mixed-case hex", "@aB@x", "C(A,B) T[x]"},
      {"clear screen", "@CLS@", "CLS"},
      {"clear then colour", "@CLS@@1F@\xC9", "CLS C(1,F) T[\xC9]"},
      {"lower-case cls is text", "@cls@", "T[@cls@]"},
      {"not a hex digit", "@1G@", "T[@1G@]"},
      {"no closing at", "@1F", "T[@1F]"},
      {"three digits", "@1FF@", "T[@1FF@]"},
      {"blank inside", "@ 1F@", "T[@ 1F@]"},
      {"doubled at", "@@1F@", "T[@] C(1,F)"},
      {"cls unfinished", "@CLS", "T[@CLS]"},
      {"cls then text at", "x@CLS@@", "T[x] CLS T[@]"},
      {"closing at not reused", "@1F@1E@", "C(1,F) T[1E@]"},
      {"code after code", "@1F@@1E@", "C(1,F) C(1,E)"},
      {"at at the end", "ab@", "T[ab@]"},
      {"only an at", "@", "T[@]"},
      {"code split by CR LF", "@1\r\nF@", "T[@1] EOL T[F@]"},
      {"code split by LF", "@1F\n@", "T[@1F] EOL T[@]"},
      {"cls split by CR", "@CL\rS@", "T[@CL] EOL T[S@]"},
      {"text around a code", "ab@0E@cd", "T[ab] C(0,E) T[cd]"},
      {"line ends", "a\r\nb\nc\rd", "T[a] EOL T[b] EOL T[c] EOL T[d]"},
      {"LF then CR is two", "\n\r", "EOL EOL"},
      {"CR CR LF is two", "\r\r\n", "EOL EOL"},
      {"code at the end of a line", "x@17@\r\n", "T[x] C(1,7) EOL"},
      {"control bytes are text", std::string_view("\t\x1b\0", 3),
       std::string_view("T[\t\x1b\0]", 6)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(describe(parseDisplayCodes(c.file)), c.tokens) << "case " << c.name;
  }
}

TEST(DisplayScreen, LinesWrapAtColumn80AndEveryLineIsKept) {
  const std::string eighty(80, 'x');
  struct Case {
    const char* name;
    std::string file;
    std::string text;
  };
  // The plain text has a line feed after every row, the last included. A code after 80 characters
  // must not wrap, as only a further character does. NUL is drawn as a blank, not dropped.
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
  // A clear at the very end leaves no rows, yet the screen still records that it clears.
  const DisplayScreen screen = layOutDisplayFile("a@1F@b@c0@c\r\n@CLS@");
  EXPECT_TRUE(screen.clearsScreen);
  EXPECT_TRUE(screen.rows.empty());

  // Clearing keeps the colours: 'e' is still in those of the "@c0@" before the clear. That is
  // foreground 0 on background 12, since a cell's pair has the foreground first.
  const DisplayScreen coloured = layOutDisplayFile("a@1F@b@c0@c\r\nd@CLS@e@4e@f");
  ASSERT_EQ(coloured.rows.size(), 1u);
  const std::vector<Cell> expected = {{'e', {0, 12}}, {'f', {14, 4}}};
  EXPECT_EQ(coloured.rows[0], expected);

  const DisplayScreen plain = layOutDisplayFile("a@1F@b@c0@c\r\nd");
  EXPECT_FALSE(plain.clearsScreen);
  // 'a' comes before any code and so has the starting light grey on black, 7 on 0. The line end
  // does not reset colours, so 'd' keeps those of 'c'.
  const std::vector<std::vector<Cell>> rows = {
      {{'a', {7, 0}}, {'b', {15, 1}}, {'c', {0, 12}}},
      {{'d', {0, 12}}},
  };
  EXPECT_EQ(plain.rows, rows);
}

TEST(DisplayScreen, TerminalOutputSequences) {
  // Exact bytes for a small file; the whole report is read back on a terminal emulator in
  // viewer_vterm_test.cpp.
  const DisplayScreen screen = layOutDisplayFile("@CLS@a@1F@b\r\n\r\n@C6@\xC4");
  // ANSI orders the colours differently from the codes: background 1, blue, becomes 44, and
  // foreground 6, brown, becomes 33. From 8 up the bright ranges apply, so foreground 15 gives 97
  // and background 12 gives 101. The reset before the line end stops a background from carrying
  // into what follows.
  EXPECT_EQ(renderTerminal(screen, ColourMode::ansi16),
            "\x1b[2J\x1b[H"
            "\x1b[37;40ma\x1b[97;44mb\x1b[0m\r\n"
            "\r\n"
            "\x1b[33;101m\u2500\x1b[0m\r\n");
  EXPECT_EQ(renderTerminal(screen, ColourMode::trueColour),
            "\x1b[2J\x1b[H"
            "\x1b[38;2;170;170;170;48;2;0;0;0ma\x1b[38;2;255;255;255;48;2;0;0;170mb\x1b[0m\r\n"
            "\r\n"
            "\x1b[38;2;170;85;0;48;2;255;85;85m\u2500\x1b[0m\r\n");
  EXPECT_EQ(renderTerminal(layOutDisplayFile("x"), ColourMode::ansi16), "\x1b[37;40mx\x1b[0m\r\n");
}

TEST(HtmlPage, SampleReportGivesTheCheckedInPage) {
  const std::string html = renderHtml(layOutDisplayFile(testing::sampleFile("expected-report.bbs")),
                                      "expected-report.bbs");
  // JXKVSX_UPDATE_GOLDEN=1 rewrites the expected page after a deliberate change.
  if (std::getenv("JXKVSX_UPDATE_GOLDEN") != nullptr) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the comparison below. Binary mode keeps the line ends as rendered.
    std::ofstream(std::string(JXKVSX_SOURCE_DIR) + "/examples/expected-report.html",
                  std::ios::binary)
        << html;
  }
  EXPECT_EQ(html, testing::sampleFile("expected-report.html"));
}

// The text a browser shows inside the <pre>: the page's only element there is the span.
std::string preText(const std::string& html) {
  const std::size_t open = html.find("<pre>");
  const std::size_t close = html.find("</pre>");
  // Failures come back as text in brackets, which then differs from the expected screen and shows
  // in the test's message.
  if (open == std::string::npos || close == std::string::npos) return "(no pre)";
  std::string inner = html.substr(open + 5, close - open - 5);
  // Only spans with exactly one foreground and one background class are removed, so other markup
  // stays for the next check. That check has to come before decoding, which brings back the same
  // characters.
  inner = std::regex_replace(inner, std::regex("<span class=\"f[0-9]+ b[0-9]+\">|</span>"), "");
  if (inner.find_first_of("<>\"'") != std::string::npos) return "(markup left: " + inner + ")";
  const std::pair<std::string, std::string> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}};
  std::string text;
  // One pass from left to right, so decoded text is not decoded again: an escaped ampersand
  // followed by "lt;" stays those four characters and does not become an angle bracket.
  for (std::size_t at = 0; at < inner.size();) {
    bool matched = false;
    for (const auto& [entity, character] : entities) {
      if (inner.compare(at, entity.size(), entity) == 0) {
        text += character;
        at += entity.size();
        matched = true;
        break;
      }
    }
    if (matched) continue;
    if (inner[at] == '&') return "(bare ampersand)";
    text += inner[at++];
  }
  return text;
}

TEST(HtmlPage, HostileBytesStayText) {
  std::string allHighBytes;
  for (int byte = 0x80; byte <= 0xFF; ++byte) allHighBytes += static_cast<char>(byte);
  struct Case {
    const char* name;
    std::string file;
  };
  const Case cases[] = {
      {"script", "<script>alert(1)</script>"},
      {"end of pre", "</pre><b>bold</b><pre>"},
      {"ampersands", "&amp; &lt; & &#60;"},
      {"quotes", "<span class=\"f1\" title='x'>"},
      {"comment", "<!-- x --> <![CDATA[ y ]]>"},
      {"NUL and controls", std::string("a\0b\x1b[31m\x7f", 9)},
      {"bytes 80 to FF", allHighBytes.substr(0, 80) + "\r\n" + allHighBytes.substr(80)},
      {"codes around markup", "@1F@<@CLS@@4E@&\"'"},
  };
  for (const Case& c : cases) {
    const DisplayScreen screen = layOutDisplayFile(c.file);
    const std::string html = renderHtml(screen, "x");
    // The text inside the <pre> is exactly the screen: each row padded to 80 cells.
    std::string expected;
    // The expected text is built from the laid-out cells, not the file, so codes and cleared text
    // are already gone. Line feeds stand only between rows. The padding needs rows of at most 80
    // cells, as the unsigned subtraction would wrap.
    for (std::size_t r = 0; r < screen.rows.size(); ++r) {
      if (r > 0) expected += '\n';
      for (const Cell& cell : screen.rows[r]) expected += kCodePage437Utf8[cell.character];
      expected.append(80 - screen.rows[r].size(), ' ');
    }
    EXPECT_EQ(preText(html), expected) << "case " << c.name;
    EXPECT_EQ(html.find("<script"), std::string::npos) << "case " << c.name;
    EXPECT_EQ(html.find('\0'), std::string::npos) << "case " << c.name;
    EXPECT_EQ(html.find('\x1b'), std::string::npos) << "case " << c.name;
    EXPECT_EQ(html.find("</pre>"), html.rfind("</pre>")) << "case " << c.name;
    EXPECT_EQ(html.find("<pre"), html.rfind("<pre")) << "case " << c.name;
  }
}

TEST(HtmlPage, TitleCannotBecomeMarkup) {
  const std::string html = renderHtml(layOutDisplayFile(""), "</title><script>\xC9\n&.bbs");
  // The byte C9 and the line feed each become a question mark, while the ampersand is escaped.
  EXPECT_NE(html.find("<title>&lt;/title&gt;&lt;script&gt;??&amp;.bbs</title>"), std::string::npos)
      << html;
  EXPECT_EQ(html.find("<script"), std::string::npos);
}

TEST(HtmlPage, SelfContained) {
  const std::string html =
      renderHtml(layOutDisplayFile(testing::sampleFile("expected-report.bbs")), "r");
  // The search covers the report's own text too, so a sample that mentions a web address would
  // fail here.
  for (const char* forbidden :
       {"<script", "<link", "<img", "url(", "@import", "http:", "https:", "src="}) {
    EXPECT_EQ(html.find(forbidden), std::string::npos) << forbidden;
  }
  // Each of the 16 colours once as a foreground and once as a background, from the VGA table.
  EXPECT_NE(html.find(".f6 { color: #aa5500; }"), std::string::npos);
  EXPECT_NE(html.find(".b12 { background: #ff5555; }"), std::string::npos);
  EXPECT_NE(html.find("<meta charset=\"utf-8\">"), std::string::npos);
}

}  // namespace
}  // namespace jxkvsx
