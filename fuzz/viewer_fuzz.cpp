// The viewer over any display file: what its three renderers write, and what it shows.
//   - terminal output: valid UTF-8 with no C1 character; no control byte but CR LF and the
//     renderer's own sequences (clear, home, reset and colour renditions);
//   - plain text: valid UTF-8, no control byte but LF;
//   - HTML: the page's own head and tail around one <pre> holding only <span class="fN bM">
//     and </span> tags, every other byte of it text with <, >, &, " and ' escaped;
//   - the rows shown, cell by cell, are those of a model of the display codes written here.
//
// Input: u8 flags (bit 0: 24-bit colours), the title as a text, then the file (fuzz_input.h).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/code_page_437.h"
#include "fuzz_input.h"
#include "viewer/display_file.h"

namespace {

using jxkvsx::fuzzing::check;

// The code points of a UTF-8 text; fails on anything that is not UTF-8.
std::vector<std::uint32_t> decodeUtf8(std::string_view text) {
  std::vector<std::uint32_t> points;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 1;
    std::uint32_t point = lead;
    if (lead >= 0xF0 && lead < 0xF5) {
      length = 4;
      point = lead & 0x07;
    } else if (lead >= 0xE0) {
      length = 3;
      point = lead & 0x0F;
    } else if (lead >= 0xC2 && lead < 0xE0) {
      length = 2;
      point = lead & 0x1F;
    } else {
      check(lead < 0x80);
    }
    check(i + length <= text.size());
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      check((next & 0xC0) == 0x80);
      point = (point << 6) | (next & 0x3F);
    }
    // No overlong form, no surrogate, nothing past U+10FFFF.
    check(length != 3 || point >= 0x800);
    check(length != 4 || (point >= 0x10000 && point <= 0x10FFFF));
    check(point < 0xD800 || point > 0xDFFF);
    points.push_back(point);
    i += length;
  }
  return points;
}

bool isC0OrC1(std::uint32_t point) {
  return point < 0x20 || point == 0x7F || (point >= 0x80 && point < 0xA0);
}

// The terminal output: every escape is one of the renderer's, every other control is CR LF.
void checkTerminal(const std::string& output) {
  for (const std::uint32_t point : decodeUtf8(output)) check(point < 0x80 || !isC0OrC1(point));
  for (std::size_t i = 0; i < output.size(); ++i) {
    const char c = output[i];
    if (c == '\r') {
      check(i + 1 < output.size() && output[i + 1] == '\n');
      ++i;
    } else if (c == '\x1b') {
      check(i + 1 < output.size() && output[i + 1] == '[');
      std::size_t end = i + 2;
      while (end < output.size() &&
             ((output[end] >= '0' && output[end] <= '9') || output[end] == ';')) {
        ++end;
      }
      check(end < output.size());
      const std::string_view parameters(output.data() + i + 2, end - i - 2);
      if (output[end] == 'J') {
        check(parameters == "2");
      } else if (output[end] == 'H') {
        check(parameters.empty());
      } else {
        // A rendition: a reset, or colours only (no blink, bold or the like).
        check(output[end] == 'm');
        std::size_t at = 0;
        while (at <= parameters.size()) {
          std::size_t next = parameters.find(';', at);
          if (next == std::string_view::npos) next = parameters.size();
          const std::string_view number = parameters.substr(at, next - at);
          check(!number.empty() && number.size() <= 3);
          const int value = std::stoi(std::string(number));
          const bool colour = (value >= 30 && value <= 37) || (value >= 40 && value <= 47) ||
                              (value >= 90 && value <= 97) || (value >= 100 && value <= 107);
          if (value == 38 || value == 48) {
            // 24-bit: 38;2;R;G;B or 48;2;R;G;B.
            for (int part = 0; part < 4; ++part) {
              at = next + 1;
              check(at <= parameters.size());
              next = parameters.find(';', at);
              if (next == std::string_view::npos) next = parameters.size();
              const std::string_view value24 = parameters.substr(at, next - at);
              check(!value24.empty() && value24.size() <= 3);
              if (part == 0) check(value24 == "2");
              if (part > 0) check(std::stoi(std::string(value24)) <= 255);
            }
          } else {
            check(colour || value == 0);
          }
          at = next + 1;
        }
      }
      i = end;
    } else {
      check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
    }
  }
}

void checkPlain(const std::string& text) {
  for (const std::uint32_t point : decodeUtf8(text)) check(point == '\n' || !isC0OrC1(point));
}

// The text between the page's tags: escaped, with no control but the rows' newlines.
void checkHtmlText(std::string_view text, bool newlines) {
  static constexpr std::string_view kEntities[] = {"&lt;", "&gt;", "&amp;", "&quot;", "&#39;"};
  for (const std::uint32_t point : decodeUtf8(text)) {
    check(!isC0OrC1(point) || (newlines && point == '\n'));
    check(point != '<' && point != '>' && point != '"' && point != '\'');
  }
  for (std::size_t at = text.find('&'); at != std::string_view::npos; at = text.find('&', at + 1)) {
    bool known = false;
    for (std::string_view entity : kEntities)
      known = known || text.substr(at, entity.size()) == entity;
    check(known);
  }
}

void checkHtml(const std::string& html, std::string_view title) {
  const std::size_t titleStart = html.find("<title>") + 7;
  const std::size_t titleEnd = html.find("</title>");
  check(titleStart == 7 + html.find("<title>") && titleEnd != std::string::npos &&
        titleEnd >= titleStart);
  checkHtmlText(std::string_view(html).substr(titleStart, titleEnd - titleStart), false);
  // The title shows the printable ASCII of the name, everything else as "?".
  std::string shown;
  for (char c : title) shown += c >= 0x20 && c < 0x7F ? c : '?';
  std::string escaped;
  for (char c : shown) {
    switch (c) {
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '&':
        escaped += "&amp;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&#39;";
        break;
      default:
        escaped += c;
    }
  }
  check(html.substr(titleStart, titleEnd - titleStart) == escaped);
  // Head and tail are the page's own: the same for every file of the same title.
  const std::string empty = jxkvsx::renderHtml(jxkvsx::DisplayScreen{}, title);
  const std::size_t pre = html.find("<pre>") + 5;
  check(pre == empty.find("<pre>") + 5 && html.compare(0, pre, empty, 0, pre) == 0);
  constexpr std::string_view kTail = "</pre>\n</body>\n</html>\n";
  check(html.size() >= pre + kTail.size() &&
        html.compare(html.size() - kTail.size(), kTail.size(), kTail) == 0);
  std::string_view body(html.data() + pre, html.size() - pre - kTail.size());
  while (!body.empty()) {
    const std::size_t tag = body.find('<');
    checkHtmlText(body.substr(0, tag), true);
    if (tag == std::string_view::npos) break;
    body.remove_prefix(tag);
    if (body.substr(0, 7) == "</span>") {
      body.remove_prefix(7);
      continue;
    }
    check(body.substr(0, 14) == "<span class=\"f");
    std::size_t at = 14;
    auto number = [&] {
      const std::size_t start = at;
      while (at < body.size() && body[at] >= '0' && body[at] <= '9') ++at;
      check(at > start && at - start <= 2 &&
            std::stoi(std::string(body.substr(start, at - start))) < 16);
    };
    number();
    check(body.substr(at, 2) == " b");
    at += 2;
    number();
    check(body.substr(at, 2) == "\">");
    body.remove_prefix(at + 2);
  }
}

// What a caller's screen shows of the file: rows of (character, foreground, background).
struct ModelCell {
  std::uint8_t character;
  std::uint8_t foreground;
  std::uint8_t background;
};

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::vector<std::vector<ModelCell>> modelScreen(std::string_view file, bool& clears) {
  std::vector<std::vector<ModelCell>> rows;
  std::size_t row = 0;
  std::size_t column = 0;
  std::uint8_t foreground = 7;
  std::uint8_t background = 0;
  clears = false;
  for (std::size_t i = 0; i < file.size();) {
    const char c = file[i];
    if (c == '\r' || c == '\n') {
      if (rows.size() <= row) rows.resize(row + 1);
      ++row;
      column = 0;
      i += c == '\r' && i + 1 < file.size() && file[i + 1] == '\n' ? 2 : 1;
      continue;
    }
    if (file.substr(i, 5) == "@CLS@") {
      clears = true;
      rows.clear();
      row = column = 0;
      i += 5;
      continue;
    }
    if (c == '@' && i + 3 < file.size() && hexDigit(file[i + 1]) >= 0 &&
        hexDigit(file[i + 2]) >= 0 && file[i + 3] == '@') {
      background = static_cast<std::uint8_t>(hexDigit(file[i + 1]));
      foreground = static_cast<std::uint8_t>(hexDigit(file[i + 2]));
      i += 4;
      continue;
    }
    if (column == 80) {
      ++row;
      column = 0;
    }
    if (rows.size() <= row) rows.resize(row + 1);
    rows[row].push_back({static_cast<std::uint8_t>(c), foreground, background});
    ++column;
    ++i;
  }
  return rows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  jxkvsx::fuzzing::InputReader input(data, size);
  const bool trueColour = (input.u8() & 1) != 0;
  const std::string title(input.text(40));
  const std::string file = jxkvsx::fuzzing::takeFile(input);
  if (file.size() > 100000) return 0;

  const jxkvsx::DisplayScreen screen = jxkvsx::layOutDisplayFile(file);
  bool clears = false;
  const auto model = modelScreen(file, clears);
  check(screen.clearsScreen == clears && screen.rows.size() == model.size());
  for (std::size_t r = 0; r < model.size(); ++r) {
    check(screen.rows[r].size() == model[r].size());
    for (std::size_t k = 0; k < model[r].size(); ++k) {
      const jxkvsx::Cell& cell = screen.rows[r][k];
      check(cell.character == model[r][k].character &&
            cell.colours.foreground == model[r][k].foreground &&
            cell.colours.background == model[r][k].background);
    }
  }

  const std::string plain = jxkvsx::renderPlainText(screen);
  checkPlain(plain);
  // The plain text is the model's rows, character by character.
  std::string expected;
  for (const auto& row : model) {
    for (const ModelCell& cell : row) expected += jxkvsx::kCodePage437Utf8[cell.character];
    expected += '\n';
  }
  check(plain == expected);
  checkTerminal(jxkvsx::renderTerminal(
      screen, trueColour ? jxkvsx::ColourMode::trueColour : jxkvsx::ColourMode::ansi16));
  checkHtml(jxkvsx::renderHtml(screen, title), title);
  return 0;
}
