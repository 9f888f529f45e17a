#include "viewer/display_file.h"

#include "console/code_page_437.h"

namespace jxkvsx {
namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool isLineEndByte(char c) {
  return c == '\r' || c == '\n';
}

struct Cursor {
  std::size_t row = 0;
  int column = 0;
};

std::string cssColour(const RgbColour& colour) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text = "#";
  for (const std::uint8_t part : {colour.red, colour.green, colour.blue}) {
    text += kDigits[part >> 4];
    text += kDigits[part & 0xF];
  }
  return text;
}

void appendHtmlEscaped(std::string& html, std::string_view utf8) {
  for (const char c : utf8) {
    switch (c) {
      case '<':
        html += "&lt;";
        break;
      case '>':
        html += "&gt;";
        break;
      case '&':
        html += "&amp;";
        break;
      case '"':
        html += "&quot;";
        break;
      case '\'':
        html += "&#39;";
        break;
      default:
        html += c;
    }
  }
}

}  // namespace

std::vector<DisplayToken> parseDisplayCodes(std::string_view file) {
  std::vector<DisplayToken> tokens;
  std::size_t textStart = 0;
  std::size_t at = 0;
  auto flushText = [&] {
    if (at > textStart) {
      tokens.push_back({DisplayToken::Kind::text, file.substr(textStart, at - textStart), 0, 0});
    }
  };
  while (at < file.size()) {
    const char c = file[at];
    if (isLineEndByte(c)) {
      flushText();
      at += (c == '\r' && at + 1 < file.size() && file[at + 1] == '\n') ? 2 : 1;
      tokens.push_back({DisplayToken::Kind::lineEnd, {}, 0, 0});
      textStart = at;
    } else if (c == '@' && file.substr(at, 5) == "@CLS@") {
      flushText();
      at += 5;
      tokens.push_back({DisplayToken::Kind::clearScreen, {}, 0, 0});
      textStart = at;
    } else if (c == '@' && at + 3 < file.size() && hexValue(file[at + 1]) >= 0 &&
               hexValue(file[at + 2]) >= 0 && file[at + 3] == '@') {
      flushText();
      tokens.push_back({DisplayToken::Kind::colours,
                        {},
                        static_cast<std::uint8_t>(hexValue(file[at + 1])),
                        static_cast<std::uint8_t>(hexValue(file[at + 2]))});
      at += 4;
      textStart = at;
    } else {
      ++at;
    }
  }
  flushText();
  return tokens;
}

DisplayScreen layOutDisplayFile(std::string_view file) {
  DisplayScreen screen;
  Cursor cursor;
  Cell pen;
  auto touchRow = [&] {
    if (screen.rows.size() <= cursor.row) screen.rows.resize(cursor.row + 1);
  };
  for (const DisplayToken& token : parseDisplayCodes(file)) {
    switch (token.kind) {
      case DisplayToken::Kind::text:
        for (const char byte : token.text) {
          // The wrap waits for the next character, so a line of exactly 80 fills one row.
          if (cursor.column == kColumns) {
            ++cursor.row;
            cursor.column = 0;
          }
          touchRow();
          pen.character = static_cast<std::uint8_t>(byte);
          screen.rows[cursor.row].push_back(pen);
          ++cursor.column;
        }
        break;
      case DisplayToken::Kind::lineEnd:
        touchRow();
        ++cursor.row;
        cursor.column = 0;
        break;
      case DisplayToken::Kind::clearScreen:
        screen.clearsScreen = true;
        screen.rows.clear();
        cursor = Cursor{};
        break;
      case DisplayToken::Kind::colours:
        pen.colours = Colours{token.foreground, token.background};
        break;
    }
  }
  return screen;
}

std::string renderPlainText(const DisplayScreen& screen) {
  std::string text;
  for (const std::vector<Cell>& row : screen.rows) {
    for (const Cell& cell : row) text += kCodePage437Utf8[cell.character];
    text += '\n';
  }
  return text;
}

std::string renderTerminal(const DisplayScreen& screen, const TerminalCodes& codes) {
  const TerminalCapabilities& capabilities = codes.capabilities;
  std::string output;
  if (codes.characters == CharacterSet::lineDrawing)
    output += capabilities.enableLineDrawing.padded;
  if (screen.clearsScreen) output += capabilities.clearScreen.padded;
  CharacterWriter characters(output, codes.characters, capabilities);
  for (const std::vector<Cell>& row : screen.rows) {
    const Cell* current = nullptr;
    bool renditionSet = false;
    for (const Cell& cell : row) {
      if (current == nullptr || !(current->colours == cell.colours)) {
        characters.leaveLineDrawing();
        const std::string colours =
            rendition(cell.colours, codes.colours, Backgrounds::withBright, capabilities);
        output += colours;
        renditionSet = renditionSet || !colours.empty();
        current = &cell;
      }
      characters.put(cell.character);
    }
    characters.leaveLineDrawing();
    // Reset before the line end, so that a scroll does not paint the new row in the colours.
    if (renditionSet) output += capabilities.resetAttributes.padded;
    output += "\r\n";
  }
  return output;
}

std::string renderTerminal(const DisplayScreen& screen, ColourMode mode) {
  return renderTerminal(screen,
                        TerminalCodes{builtInXtermCapabilities(), mode, CharacterSet::utf8});
}

std::string renderHtml(const DisplayScreen& screen, std::string_view title) {
  std::string html =
      "<!DOCTYPE html>\n"
      "<html lang=\"en\">\n"
      "<head>\n"
      "<meta charset=\"utf-8\">\n"
      "<title>";
  for (const char c : title) {
    const bool printable = c >= 0x20 && c < 0x7F;
    appendHtmlEscaped(html, printable ? std::string_view(&c, 1) : std::string_view("?"));
  }
  html +=
      "</title>\n"
      "<style>\n"
      "body { margin: 0; padding: 16px; background: #202020; }\n"
      "pre { display: inline-block; margin: 0; padding: 0; font-size: 16px; line-height: normal;\n"
      "  font-family: \"DejaVu Sans Mono\", \"Cascadia Mono\", Consolas, \"Lucida Console\",\n"
      "    \"Liberation Mono\", Menlo, monospace;\n"
      "  color: ";
  html += cssColour(kVgaPalette[7]);
  html += "; background: ";
  html += cssColour(kVgaPalette[0]);
  html += "; }\n";
  for (int colour = 0; colour < 16; ++colour) {
    const std::string value = cssColour(kVgaPalette[colour]);
    const std::string number = std::to_string(colour);
    html.append(".f").append(number).append(" { color: ").append(value);
    html.append("; } .b").append(number).append(" { background: ").append(value).append("; }\n");
  }
  html +=
      "</style>\n"
      "</head>\n"
      "<body>\n"
      "<pre>";
  for (std::size_t r = 0; r < screen.rows.size(); ++r) {
    // Rows are joined by newlines rather than ended by them: a newline just before </pre> may
    // or may not show as an empty row, and every row here is padded to 80 cells anyway.
    if (r > 0) html += '\n';
    const std::vector<Cell>& row = screen.rows[r];
    for (std::size_t i = 0; i < row.size();) {
      std::size_t end = i;
      while (end < row.size() && row[end].colours == row[i].colours) ++end;
      html.append("<span class=\"f").append(std::to_string(row[i].colours.foreground));
      html.append(" b").append(std::to_string(row[i].colours.background)).append("\">");
      for (; i < end; ++i) appendHtmlEscaped(html, kCodePage437Utf8[row[i].character]);
      html += "</span>";
    }
    html.append(kColumns - row.size(), ' ');
  }
  html +=
      "</pre>\n"
      "</body>\n"
      "</html>\n";
  return html;
}

}  // namespace jxkvsx
