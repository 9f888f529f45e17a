// The viewer over any display file, shown as jxkvsx-view shows it: streamed from a source that
// comes in pieces, can or cannot be read twice, and may fail a read, into a sink that may
// fail a write. What each renderer writes is read back into a screen of characters and colours
// and held to a model of the display codes written here (from the file's last "@CLS@", in the
// colours in force there, 80 columns, a line end CR LF, LF or CR), and to the whole-file forms;
// and each holds only what it may:
//   - terminal output: valid UTF-8 with no C1 character; no control byte but CR LF and the
//     renderer's own sequences (clear, home, reset and colour renditions);
//   - plain text: valid UTF-8, no control byte but LF;
//   - HTML: the page's own head and tail around one <pre> holding only <span class="fN bM">
//     and </span> tags, every other byte of it text with <, >, &, " and ' escaped.
// A source that cannot be read twice holds at most the hold limit after a "@CLS@": a stretch
// longer than that ends in tooMuchToHold, one shorter is shown.
//
// Input: u8 flags (bit 0: 24-bit colours; bit 1: the source can be read twice; bits 2 and 3:
// the hold limit; bit 4: a read fails; bit 5: a write fails), u16 most bytes a read gives (0:
// all it is asked for), u8 the failing call, the title as a text, then the file (fuzz_input.h).

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/code_page_437.h"
#include "console/byte_sink.h"
#include "files/file_system.h"
#include "fuzz_input.h"
#include "testing/whole_display_file.h"
#include "viewer/display_stream.h"
#include "viewer/html_renderer.h"
#include "viewer/plain_text_renderer.h"
#include "viewer/terminal_renderer.h"

namespace {

using jxkvsx::fuzzing::check;

// The UTF-8 form of a character (1 to 4 bytes), packed into one number.
std::uint32_t packed(std::string_view utf8) {
  std::uint32_t value = 0;
  for (char c : utf8) value = (value << 8) | static_cast<unsigned char>(c);
  return value;
}

// One cell as shown: the character's UTF-8 form and its colours.
struct Shown {
  std::uint32_t glyph = 0;
  int foreground = 7;
  int background = 0;
  friend bool operator==(const Shown&, const Shown&) = default;
};
// A screen as shown: the cells of its rows one after another, and where each row ends. Flat,
// so that a file of many short rows costs no allocation for each of them.
class Screen {
 public:
  // A screen with room for `cells` cells, the most it is expected to hold.
  explicit Screen(std::size_t cells) { cells_.reserve(cells); }
  // Starts a row, empty.
  void addRow() { ends_.push_back(cells_.size()); }
  // Adds a cell at the end of the last row.
  void add(Shown cell) {
    cells_.push_back(cell);
    ++ends_.back();
  }
  std::size_t rows() const { return ends_.size(); }
  std::size_t cells() const { return cells_.size(); }
  std::size_t lastRowSize() const {
    return ends_.back() - (ends_.size() > 1 ? ends_[ends_.size() - 2] : 0);
  }
  // The same screen with every colour 0, as the plain text shows it.
  Screen withoutColours() const {
    Screen plain = *this;
    for (Shown& cell : plain.cells_) cell.foreground = cell.background = 0;
    return plain;
  }
  friend bool operator==(const Screen&, const Screen&) = default;

 private:
  std::vector<Shown> cells_;
  std::vector<std::size_t> ends_;
};

// Whether `text` holds `literal` at `at`, compared byte by byte. string_view's == compares
// through memcmp, and the fuzzer's hook on every memcmp, met here at nearly every byte of a
// file, cost more than the model's own work.
bool holdsAt(std::string_view text, std::size_t at, std::string_view literal) {
  if (at > text.size() || text.size() - at < literal.size()) return false;
  for (std::size_t k = 0; k < literal.size(); ++k) {
    if (text[at + k] != literal[k]) return false;
  }
  return true;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Where the screen starts: just past the last "@CLS@", with the colours in force there.
struct Start {
  bool clears = false;
  std::size_t offset = 0;
  int foreground = 7;
  int background = 0;
};

// The display codes read once through the file: every "@CLS@" and "@XY@" that is one.
template <class OnText, class OnLineEnd, class OnClear, class OnColours>
void readCodes(std::string_view file, OnText onText, OnLineEnd onLineEnd, OnClear onClear,
               OnColours onColours) {
  for (std::size_t i = 0; i < file.size();) {
    const char c = file[i];
    if (c == '\r' || c == '\n') {
      i += c == '\r' && i + 1 < file.size() && file[i + 1] == '\n' ? 2 : 1;
      onLineEnd();
    } else if (c == '@' && holdsAt(file, i, "@CLS@")) {
      i += 5;
      onClear(i);
    } else if (c == '@' && i + 3 < file.size() && hexDigit(file[i + 1]) >= 0 &&
               hexDigit(file[i + 2]) >= 0 && file[i + 3] == '@') {
      onColours(hexDigit(file[i + 1]), hexDigit(file[i + 2]));
      i += 4;
    } else {
      onText(c);
      ++i;
    }
  }
}

Start screenStart(std::string_view file, std::vector<std::size_t>& clears) {
  Start start;
  int foreground = 7;
  int background = 0;
  readCodes(
      file, [](char) {}, [] {},
      [&](std::size_t after) {
        start = {true, after, foreground, background};
        clears.push_back(after);
      },
      [&](int b, int f) {
        background = b;
        foreground = f;
      });
  return start;
}

Screen modelScreen(std::string_view file, const Start& start) {
  Screen rows(file.size() - start.offset);
  std::size_t row = 0;
  std::size_t column = 0;
  int foreground = start.foreground;
  int background = start.background;
  readCodes(
      file.substr(start.offset),
      [&](char c) {
        if (column == 80) {
          ++row;
          column = 0;
        }
        while (rows.rows() <= row) rows.addRow();
        rows.add({packed(jxkvsx::kCodePage437Utf8[static_cast<unsigned char>(c)]), foreground,
                  background});
        ++column;
      },
      [&] {
        while (rows.rows() <= row) rows.addRow();
        ++row;
        column = 0;
      },
      [](std::size_t) { check(false); },  // none after the last
      [&](int b, int f) {
        background = b;
        foreground = f;
      });
  return rows;
}

// Hands each code point of a UTF-8 text to `take`; fails on anything that is not UTF-8.
template <class Take>
void decodeUtf8(std::string_view text, Take take) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 1;
    std::uint32_t point = lead;
    if (lead >= 0xF0 && lead < 0xF5) {
      length = 4;
      point = lead & 0x07;
    } else if (lead >= 0xE0 && lead < 0xF0) {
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
    take(point);
    i += length;
  }
}

bool isControl(std::uint32_t point) {
  return point < 0x20 || point == 0x7F || (point >= 0x80 && point < 0xA0);
}

// The UTF-8 character starting at text[i], as long as its lead byte says.
std::string_view glyphAt(std::string_view text, std::size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  check(i + length <= text.size());
  return std::string_view(text.data() + i, length);
}

// The PC colour of an ANSI colour number 0 to 7.
int pcColour(int ansi) {
  static constexpr int kPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kPc[ansi];
}

int paletteIndex(int red, int green, int blue) {
  for (int colour = 0; colour < 16; ++colour) {
    const jxkvsx::RgbColour& rgb = jxkvsx::kVgaPalette[colour];
    if (rgb.red == red && rgb.green == green && rgb.blue == blue) return colour;
  }
  check(false);
  return 0;
}

// Reads terminal output back into a screen, checking that it holds nothing else: the clear and
// home first when the file clears the screen, then rows, each ended by CR LF, with colour
// renditions (ANSI or 24-bit) before their text and a reset before the line end. `cells`, here
// and below, is how many cells the screen is expected to hold.
Screen readTerminal(const std::string& output, bool clears, bool trueColour, std::size_t cells) {
  decodeUtf8(output, [](std::uint32_t point) { check(point < 0x80 || !isControl(point)); });
  std::string_view rest = output;
  if (clears) {
    check(rest.substr(0, 7) == "\x1b[2J\x1b[H");
    rest.remove_prefix(7);
  }
  Screen rows(cells);
  std::vector<int> numbers;
  while (!rest.empty()) {
    const std::size_t end = rest.find("\r\n");
    check(end != std::string_view::npos);
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end + 2);
    rows.addRow();
    bool coloured = false;
    bool reset = false;
    int foreground = 0;
    int background = 0;
    for (std::size_t i = 0; i < line.size();) {
      if (line[i] != '\x1b') {
        check(coloured && !reset && static_cast<unsigned char>(line[i]) >= 0x20);
        const std::string_view glyph = glyphAt(line, i);
        rows.add({packed(glyph), foreground, background});
        i += glyph.size();
        continue;
      }
      check(holdsAt(line, i, "\x1b["));
      const std::size_t m = line.find('m', i);
      check(m != std::string_view::npos);
      numbers.clear();
      std::string_view parameters = line.substr(i + 2, m - i - 2);
      i = m + 1;
      while (true) {
        const std::size_t semicolon = parameters.find(';');
        const std::string_view number = parameters.substr(0, semicolon);
        check(!number.empty() && number.size() <= 3);
        int value = 0;
        for (char digit : number) {
          check(digit >= '0' && digit <= '9');
          value = value * 10 + (digit - '0');
        }
        numbers.push_back(value);
        if (semicolon == std::string_view::npos) break;
        parameters.remove_prefix(semicolon + 1);
      }
      if (numbers.size() == 1 && numbers[0] == 0) {
        // The reset comes last, before the line end, after text.
        check(coloured && rows.lastRowSize() != 0);
        reset = true;
        continue;
      }
      check(!reset);
      if (trueColour) {
        check(numbers.size() == 10 && numbers[0] == 38 && numbers[1] == 2 && numbers[5] == 48 &&
              numbers[6] == 2);
        foreground = paletteIndex(numbers[2], numbers[3], numbers[4]);
        background = paletteIndex(numbers[7], numbers[8], numbers[9]);
      } else {
        check(numbers.size() == 2);
        const int f = numbers[0];
        const int b = numbers[1];
        check((f >= 30 && f <= 37) || (f >= 90 && f <= 97));
        check((b >= 40 && b <= 47) || (b >= 100 && b <= 107));
        foreground = f < 90 ? pcColour(f - 30) : 8 + pcColour(f - 90);
        background = b < 100 ? pcColour(b - 40) : 8 + pcColour(b - 100);
      }
      coloured = true;
    }
    check(rows.lastRowSize() == 0 ? !coloured : reset);
  }
  return rows;
}

Screen readPlain(const std::string& text, std::size_t cells) {
  decodeUtf8(text, [](std::uint32_t point) { check(point == '\n' || !isControl(point)); });
  Screen rows(cells);
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    check(end != std::string_view::npos);
    rows.addRow();
    for (std::size_t i = 0; i < end;) {
      const std::string_view glyph = glyphAt(rest, i);
      rows.add({packed(glyph), 0, 0});
      i += glyph.size();
    }
    rest.remove_prefix(end + 1);
  }
  return rows;
}

// The text of a page, entities read back; fails on markup, a control or a bare "&".
std::string unescapeHtml(std::string_view text, bool newlines) {
  decodeUtf8(text, [newlines](std::uint32_t point) {
    check(!isControl(point) || (newlines && point == '\n'));
    check(point != '<' && point != '>' && point != '"' && point != '\'');
  });
  static constexpr std::string_view kEntities[][2] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}, {"&quot;", "\""}, {"&#39;", "'"}};
  std::string plain;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] != '&') {
      // The run up to the next entity at once.
      std::size_t end = i;
      while (end < text.size() && text[end] != '&') ++end;
      plain.append(text.data() + i, end - i);
      i = end;
      continue;
    }
    bool known = false;
    for (const auto& [entity, character] : kEntities) {
      if (holdsAt(text, i, entity)) {
        plain += character;
        i += entity.size();
        known = true;
        break;
      }
    }
    check(known);
  }
  return plain;
}

std::string escapedTitle(std::string_view title) {
  std::string escaped;
  for (char c : title) {
    if (c < 0x20 || c >= 0x7F) {
      escaped += '?';
    } else if (c == '<') {
      escaped += "&lt;";
    } else if (c == '>') {
      escaped += "&gt;";
    } else if (c == '&') {
      escaped += "&amp;";
    } else if (c == '"') {
      escaped += "&quot;";
    } else if (c == '\'') {
      escaped += "&#39;";
    } else {
      escaped += c;
    }
  }
  return escaped;
}

// Reads a page back into a screen: the page's own head with the title, then rows joined by
// newlines in one <pre>, each a run of spans and, when it holds cells, blanks up to 80 columns.
Screen readHtml(const std::string& html, std::string_view title, std::size_t modelRows,
                std::size_t cells) {
  const std::string head = jxkvsx::testing::renderHtml(jxkvsx::testing::DisplayScreen{}, title);
  const std::size_t pre = head.find("<pre>") + 5;
  check(html.compare(0, pre, head, 0, pre) == 0);
  check(html.find("<title>" + escapedTitle(title) + "</title>") != std::string::npos);
  constexpr std::string_view kTail = "</pre>\n</body>\n</html>\n";
  check(html.size() >= pre + kTail.size() &&
        html.compare(html.size() - kTail.size(), kTail.size(), kTail) == 0);
  std::string_view body(html.data() + pre, html.size() - pre - kTail.size());
  Screen rows(cells);
  if (body.empty() && modelRows == 0) return rows;
  rows.addRow();
  while (!body.empty()) {
    if (body.front() == '\n') {
      rows.addRow();
      body.remove_prefix(1);
      continue;
    }
    if (body.front() == ' ') {
      // The blanks after a row's cells, up to 80 columns.
      std::size_t blanks = 0;
      while (blanks < body.size() && body[blanks] == ' ') ++blanks;
      check(rows.lastRowSize() != 0 && rows.lastRowSize() + blanks == 80);
      check(blanks == body.size() || body[blanks] == '\n');
      body.remove_prefix(blanks);
      continue;
    }
    check(holdsAt(body, 0, "<span class=\"f"));
    std::size_t at = 14;
    auto number = [&] {
      const std::size_t start = at;
      int value = 0;
      while (at < body.size() && body[at] >= '0' && body[at] <= '9')
        value = value * 10 + body[at++] - '0';
      check(at > start && at - start <= 2 && value < 16);
      return value;
    };
    const int foreground = number();
    check(holdsAt(body, at, " b"));
    at += 2;
    const int background = number();
    check(holdsAt(body, at, "\">"));
    body.remove_prefix(at + 2);
    const std::size_t close = body.find("</span>");
    check(close != std::string_view::npos && close > 0);
    const std::string text = unescapeHtml(body.substr(0, close), false);
    for (std::size_t i = 0; i < text.size();) {
      const std::string_view glyph = glyphAt(text, i);
      rows.add({packed(glyph), foreground, background});
      i += glyph.size();
    }
    body.remove_prefix(close + 7);
  }
  return rows;
}

// A file in memory that comes in pieces, may be read again (a regular file that can go back;
// otherwise a pipe), and may fail a read.
class Source final : public jxkvsx::ReadHandle {
 public:
  Source(std::string_view bytes, std::size_t piece, bool restartable, int failingRead)
      : bytes_(bytes), piece_(piece), restartable_(restartable), failingRead_(failingRead) {}
  jxkvsx::FileStatus status() const override {
    jxkvsx::FileStatus status;
    status.kind = restartable_ ? jxkvsx::FileKind::regular : jxkvsx::FileKind::fifo;
    return status;
  }
  std::int64_t read(char* buffer, std::size_t size) override {
    if (++reads_ == failingRead_) {
      failed = true;
      return jxkvsx::failedWith(jxkvsx::HostError::ioError);
    }
    std::size_t take = std::min(size, bytes_.size() - offset_);
    if (piece_ != 0) take = std::min(take, piece_);
    bytes_.copy(buffer, take, offset_);
    offset_ += take;
    return static_cast<std::int64_t>(take);
  }
  jxkvsx::HostError seekTo(std::uint64_t offset) override {
    if (!restartable_) return jxkvsx::HostError::other;
    check(offset <= bytes_.size());
    offset_ = static_cast<std::size_t>(offset);
    return jxkvsx::HostError::none;
  }
  bool failed = false;

 private:
  std::string_view bytes_;
  std::size_t piece_;
  bool restartable_;
  int failingRead_;
  int reads_ = 0;
  std::size_t offset_ = 0;
};

// Output in memory that fails its `failingWrite`th write, dropping it.
class Writer final : public jxkvsx::ByteSink {
 public:
  explicit Writer(int failingWrite) : failingWrite_(failingWrite) {}
  void write(std::string_view bytes) override {
    check(!failed_);  // nothing more after a failed write
    if (++writes_ == failingWrite_) {
      failed_ = true;
      return;
    }
    text.append(bytes);
  }
  bool failed() const override { return failed_; }
  std::string text;

 private:
  bool failed_ = false;
  int failingWrite_;
  int writes_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  jxkvsx::fuzzing::InputReader input(data, size);
  const std::uint8_t flags = input.u8();
  const bool trueColour = (flags & 1) != 0;
  const bool restartable = (flags & 2) != 0;
  static constexpr std::size_t kHoldLimits[4] = {jxkvsx::kHoldLimit, 64, 4096, 70000};
  const std::size_t holdLimit = kHoldLimits[(flags >> 2) & 3];
  const std::size_t chosenPiece = input.u16();
  const int failingCall = input.u8() + 1;
  const int failingRead = (flags & 0x10) != 0 ? failingCall : 0;
  const int failingWrite = (flags & 0x20) != 0 ? failingCall : 0;
  const std::string title(input.text(40));
  std::string file = jxkvsx::fuzzing::takeFile(input);
  // Past the viewer's 64 KiB reads and the largest hold limit tried; longer only slows.
  if (file.size() > 100000) file.resize(100000);
  const std::size_t piece = jxkvsx::fuzzing::readPieceFor(chosenPiece, file.size());

  std::vector<std::size_t> clears;
  const Start start = screenStart(file, clears);
  const Screen model = modelScreen(file, start);
  // The stretches a source read once must hold: from the start or a "@CLS@" to the next.
  std::size_t longestBefore = 0;
  std::size_t from = 0;
  for (const std::size_t after : clears) {
    longestBefore = std::max(longestBefore, after - from);
    from = after;
  }
  const std::size_t tail = file.size() - from;

  // An xterm-like terminal showing UTF-8, with the built-in codes, in either colour mode: made
  // once, as the built-in codes took longer to make than many a file to show.
  static const auto renderingFor = [](jxkvsx::ColourMode mode) {
    jxkvsx::TerminalRendering rendering;
    rendering.colourMode = mode;
    rendering.characters = jxkvsx::CharacterSet::utf8;
    return rendering;
  };
  static const jxkvsx::TerminalRendering kAnsi16 = renderingFor(jxkvsx::ColourMode::ansi16);
  static const jxkvsx::TerminalRendering kTrueColour = renderingFor(jxkvsx::ColourMode::trueColour);
  const jxkvsx::TerminalRendering& rendering = trueColour ? kTrueColour : kAnsi16;

  const jxkvsx::testing::DisplayScreen whole = jxkvsx::testing::layOutDisplayFile(file);
  for (int renderer = 0; renderer < 3; ++renderer) {
    Source source(file, piece, restartable, failingRead);
    Writer out(failingWrite);
    std::unique_ptr<jxkvsx::RowRenderer> shown;
    if (renderer == 0) {
      shown = std::make_unique<jxkvsx::PlainTextRenderer>(out);
    } else if (renderer == 1) {
      shown = std::make_unique<jxkvsx::TerminalRenderer>(out, rendering);
    } else {
      shown = std::make_unique<jxkvsx::HtmlRenderer>(out, title);
    }
    const jxkvsx::ShowResult result = jxkvsx::showDisplayFile(source, *shown, holdLimit);
    using Outcome = jxkvsx::ShowResult::Outcome;
    if (source.failed) {
      check(result.outcome == Outcome::readFailed && result.error == jxkvsx::HostError::ioError);
      continue;
    }
    check(result.outcome != Outcome::readFailed);
    if (!restartable && (tail > holdLimit || result.outcome == Outcome::tooMuchToHold)) {
      // Held from each "@CLS@" as it comes: a stretch beyond the limit, give or take the piece
      // being scanned when its end came, is too much.
      check(result.outcome == Outcome::tooMuchToHold && out.text.empty());
      check(tail > holdLimit || longestBefore > holdLimit);
      continue;
    }
    check(restartable || longestBefore <= holdLimit + 2 * 65536);
    if (out.failed()) {
      check(result.outcome == Outcome::writeFailed);
      continue;
    }
    check(result.outcome == Outcome::shown);
    if (renderer == 0) {
      check(readPlain(out.text, model.cells()) == model.withoutColours());
      check(out.text == jxkvsx::testing::renderPlainText(whole));
    } else if (renderer == 1) {
      check(readTerminal(out.text, start.clears, trueColour, model.cells()) == model);
      check(out.text == jxkvsx::testing::renderTerminal(whole, rendering));
    } else {
      check(readHtml(out.text, title, model.rows(), model.cells()) == model);
      check(out.text == jxkvsx::testing::renderHtml(whole, title));
    }
  }
  return 0;
}
