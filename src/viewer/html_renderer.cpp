#include "viewer/html_renderer.h"

#include <cstring>
#include <string>
#include <vector>

#include "base/code_page_437.h"
#include "viewer/glyph_table.h"

namespace jxkvsx {
namespace {

// The page around the screen. Each "$name" is filled in once, in one pass: the title, the
// default colours, one rule per text colour, and the screen's rows.
constexpr std::string_view kPage = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>$title</title>
<style>
body { margin: 0; padding: 16px; background: #202020; }
pre { display: inline-block; margin: 0; padding: 0; font-size: 16px; line-height: normal;
  font-family: "DejaVu Sans Mono", "Cascadia Mono", Consolas, "Lucida Console",
    "Liberation Mono", Menlo, monospace;
  color: $foreground; background: $background; }
$colours</style>
</head>
<body>
<pre>$screen</pre>
</body>
</html>
)";
constexpr std::string_view kScreenMarker = "$screen";

struct Filling {
  std::string_view marker;
  std::string value;
};

// `text` with each marker in it replaced by its value; what a value holds is never looked at
// again, so a title cannot name a marker.
std::string filledIn(std::string_view text, const std::vector<Filling>& fillings) {
  std::string filled;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t sign = text.find('$', at);
    filled.append(text.substr(at, sign - at));
    if (sign == std::string_view::npos) break;
    at = sign + 1;
    for (const Filling& filling : fillings) {
      if (text.compare(sign, filling.marker.size(), filling.marker) == 0) {
        filled.append(filling.value);
        at = sign + filling.marker.size();
        break;
      }
    }
    if (at == sign + 1) filled += '$';
  }
  return filled;
}

std::string_view htmlEscape(char c) {
  switch (c) {
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '&':
      return "&amp;";
    case '"':
      return "&quot;";
    case '\'':
      return "&#39;";
    default:
      return {};
  }
}

const GlyphTable& htmlGlyphs() {
  static const GlyphTable table = [] {
    std::array<std::string_view, 256> spellings = kCodePage437Utf8;
    for (std::string_view& spelling : spellings) {
      if (spelling.size() == 1 && !htmlEscape(spelling[0]).empty()) {
        spelling = htmlEscape(spelling[0]);
      }
    }
    return makeGlyphTable(spellings);
  }();
  return table;
}

std::string cssColour(const RgbColour& colour) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text = "#";
  for (const std::uint8_t part : {colour.red, colour.green, colour.blue}) {
    text += kDigits[part >> 4];
    text += kDigits[part & 0xF];
  }
  return text;
}

}  // namespace

HtmlRenderer::HtmlRenderer(ByteSink& out, std::string_view title)
    : RowRenderer(out), title_(title) {
  for (int foreground = 0; foreground < 16; ++foreground) {
    for (int background = 0; background < 16; ++background) {
      spans_[colourPairIndex(Colours{foreground, background})] = "<span class=\"f" +
                                                                 std::to_string(foreground) + " b" +
                                                                 std::to_string(background) + "\">";
    }
  }
}

void HtmlRenderer::begin(bool) {
  std::string title;
  for (const char c : title_) {
    const bool printable = c >= 0x20 && c < 0x7F;
    const std::string_view escaped = htmlEscape(c);
    title += !printable         ? std::string_view("?")
             : !escaped.empty() ? escaped
                                : std::string_view(&c, 1);
  }
  std::string colours;
  for (int colour = 0; colour < 16; ++colour) {
    const std::string value = cssColour(kVgaPalette[colour]);
    const std::string number = std::to_string(colour);
    colours.append(".f").append(number).append(" { color: ").append(value);
    colours.append("; } .b").append(number).append(" { background: ").append(value);
    colours.append("; }\n");
  }
  const Colours pen;
  append(filledIn(kPage.substr(0, kPage.find(kScreenMarker)),
                  {{"$title", title},
                   {"$foreground", cssColour(kVgaPalette[pen.foreground])},
                   {"$background", cssColour(kVgaPalette[pen.background])},
                   {"$colours", colours}}));
}

void HtmlRenderer::row(const DisplayRow& row) {
  char* out = room(kRowRoom);
  // Rows are joined by newlines rather than ended by them: a newline just before </pre> may
  // or may not show as an empty row.
  if (!firstRow_) *out++ = '\n';
  firstRow_ = false;
  for (std::size_t run = 0; run < row.runCount; ++run) {
    out = put(out, spans_[colourPairIndex(row.runs[run].colours)]);
    out = writeGlyphs(out, row, row.runs[run].start, row.runEnd(run), htmlGlyphs());
    out = put(out, "</span>");
  }
  // A row that holds cells is 80 wide, so that its blanks show its background; an empty one
  // needs none: the page is as wide as its widest row.
  if (row.size > 0) {
    std::memset(out, ' ', kColumns - row.size);
    out += kColumns - row.size;
  }
  wrote(out);
}

void HtmlRenderer::end() {
  append(kPage.substr(kPage.find(kScreenMarker) + kScreenMarker.size()));
  RowRenderer::end();
}

}  // namespace jxkvsx
