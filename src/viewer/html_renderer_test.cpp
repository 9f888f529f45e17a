/*
 * Lays out display files, renders them as HTML and checks the string that comes out. One test
 * compares a whole page with a stored sample; the others look for particular strings, or take the
 * text back out of the pre element and compare it with the laid-out screen. That reversal answers
 * with a message in parentheses when it meets something it can't accept, so the failed comparison
 * shows the reason.
 */
#include "viewer/html_renderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <utility>

#include "base/code_page_437.h"
#include "testing/samples.h"
#include "testing/whole_display_file.h"

namespace jxkvsx {
namespace {

using testing::DisplayScreen;
using testing::layOutDisplayFile;
using testing::renderHtml;

TEST(HtmlPage, SampleReportGivesTheCheckedInPage) {
  const std::string html = renderHtml(layOutDisplayFile(testing::sampleFile("expected-report.bbs")),
                                      "expected-report.bbs");
  // JXKVSX_UPDATE_GOLDEN=1 rewrites the expected page after a deliberate change.
  if (std::getenv("JXKVSX_UPDATE_GOLDEN") != nullptr) {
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
  if (open == std::string::npos || close == std::string::npos) return "(no pre)";
  // The 5 is the length of the opening tag, so the slice holds just what lies between the two
  // tags.
  std::string inner = html.substr(open + 5, close - open - 5);
  inner = std::regex_replace(inner, std::regex("<span class=\"f[0-9]+ b[0-9]+\">|</span>"), "");
  // Once the spans are gone, a bracket or quote still here was written unescaped.
  if (inner.find_first_of("<>\"'") != std::string::npos) return "(markup left: " + inner + ")";
  const std::pair<std::string, std::string> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}};
  std::string text;
  // One pass from left to right, and decoded text is not read again. An escaped ampersand followed
  // by "lt;" therefore comes out as those four characters, not as a bracket, which replacing one
  // entity at a time could get wrong.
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
    // An ampersand that starts none of the five entities was not escaped by the renderer.
    if (inner[at] == '&') return "(bare ampersand)";
    text += inner[at++];
  }
  return text;
}

TEST(HtmlPage, HostileBytesStayText) {
  std::string allHighBytes;
  // The counter is an int because a byte-sized one could not pass 0xFF, and the loop would not
  // end.
  for (int byte = 0x80; byte <= 0xFF; ++byte) allHighBytes += static_cast<char>(byte);
  struct Case {
    const char* name;
    std::string file;
  };
  // The NUL case gives its length, 9, since a plain literal would stop at the NUL. The 128 high
  // bytes are split into rows of 80 and 48, so that neither is wider than the screen.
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
    for (std::size_t r = 0; r < screen.rows.size(); ++r) {
      if (r > 0) expected += '\n';
      for (const Cell& cell : screen.rows[r]) expected += kCodePage437Utf8[cell.character];
      // A row of 48 cells gets 32 blanks; the subtraction relies on no row being longer than 80.
      expected.append(80 - screen.rows[r].size(), ' ');
    }
    EXPECT_EQ(preText(html), expected) << "case " << c.name;
    EXPECT_EQ(html.find("<script"), std::string::npos) << "case " << c.name;
    EXPECT_EQ(html.find('\0'), std::string::npos) << "case " << c.name;
    EXPECT_EQ(html.find('\x1b'), std::string::npos) << "case " << c.name;
    // The first and last match being the same means there is one closing tag, so the text taken
    // out above was not cut short by one from the file.
    EXPECT_EQ(html.find("</pre>"), html.rfind("</pre>")) << "case " << c.name;
    EXPECT_EQ(html.find("<pre"), html.rfind("<pre")) << "case " << c.name;
  }
}

TEST(HtmlPage, TitleCannotBecomeMarkup) {
  const std::string html = renderHtml(layOutDisplayFile(""), "</title><script>\xC9\n&.bbs");
  // The byte C9 and the newline each become one question mark, which makes the two in a row.
  EXPECT_NE(html.find("<title>&lt;/title&gt;&lt;script&gt;??&amp;.bbs</title>"), std::string::npos)
      << html;
  EXPECT_EQ(html.find("<script"), std::string::npos);
  // The page's own placeholders in a title stay text: the page is filled in once.
  const std::string named = renderHtml(layOutDisplayFile(""), "$colours$screen$title.bbs");
  EXPECT_NE(named.find("<title>$colours$screen$title.bbs</title>"), std::string::npos) << named;
  // Had the title's marker been filled in as well, the rule for colour 0 would appear twice.
  EXPECT_EQ(named.find(".f0 {"), named.rfind(".f0 {"));
}

TEST(HtmlPage, SelfContained) {
  const std::string html =
      renderHtml(layOutDisplayFile(testing::sampleFile("expected-report.bbs")), "r");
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
