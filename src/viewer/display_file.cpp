/*
 * Turns a display file into terminal output, plain UTF-8 text or an HTML page. scanDisplayCodes
 * splits the bytes into events; ScreenStartFinder learns from them where the shown screen starts,
 * and ScreenLayout builds rows of coloured runs for a RowSink. The renderers are such sinks and
 * share the buffer in RowRenderer, which empties into a ByteWriter. The layout's finish() must
 * come before the renderer's end(), or an unfinished last row is lost. The whole-file functions at
 * the end run these steps in memory.
 */
#include "viewer/display_file.h"

#include <algorithm>
#include <cstring>

#include "base/code_page_437.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace jxkvsx {
namespace {

constexpr std::string_view kClearScreen = "@CLS@";

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The first '@', CR or LF in [p, end), or `end`: everything before it is text.
const char* findCodeOrLineEnd(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i at = _mm_set1_epi8('@');
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  // The unaligned load needs 16 readable bytes, so a shorter tail is left to the loop below.
  while (end - p >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hits =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, at), _mm_cmpeq_epi8(bytes, cr)),
                     _mm_cmpeq_epi8(bytes, lf));
    // The mask has one bit per byte with the first byte lowest, so the count of trailing zeros is
    // the offset of the first hit: a block starting "ab@" gives p + 2.
    if (const int mask = _mm_movemask_epi8(hits); mask != 0) return p + __builtin_ctz(mask);
    p += 16;
  }
#endif
  for (; p < end; ++p) {
    if (*p == '@' || *p == '\r' || *p == '\n') return p;
  }
  return end;
}

enum class AtSign { text, clearScreen, colours, undecided };

// What the '@' that `rest` starts with is; undecided when more bytes may make it a code.
AtSign classify(std::string_view rest, bool atEnd) {
  if (rest.starts_with(kClearScreen)) return AtSign::clearScreen;
  // The size test comes first because it guards the reads up to rest[3].
  if (rest.size() >= 4 && hexValue(rest[1]) >= 0 && hexValue(rest[2]) >= 0 && rest[3] == '@') {
    return AtSign::colours;
  }
  if (!atEnd) {
    // "@CL" waits here although 'L' is no hexadecimal digit; the test below would call it text. At
    // most four bytes can wait, since five settle the question.
    if (rest.size() < kClearScreen.size() && kClearScreen.starts_with(rest)) {
      return AtSign::undecided;
    }
    if (rest.size() < 4 && (rest.size() < 2 || hexValue(rest[1]) >= 0) &&
        (rest.size() < 3 || hexValue(rest[2]) >= 0)) {
      return AtSign::undecided;
    }
  }
  return AtSign::text;
}

// A code page 437 character as the renderers write it: up to 7 bytes, copied 8 at a time.
struct Glyph {
  // Seven bytes and the size make 8, so a glyph can be copied with one fixed-size memcpy instead
  // of a loop over its length.
  std::array<char, 7> bytes{};
  std::uint8_t size = 0;
};
using GlyphTable = std::array<Glyph, 256>;
static_assert(sizeof(Glyph) == 8);

// An empty result means that the character needs no escape and stands as it is.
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

// Only one-byte UTF-8 forms are looked up, as the escaped characters are all ASCII. The longest
// escape, "&quot;", has 6 bytes and fits the 7 of a Glyph; a longer one would overrun it.
GlyphTable makeGlyphs(bool forHtml) {
  GlyphTable table;
  for (std::size_t byte = 0; byte < table.size(); ++byte) {
    std::string_view utf8 = kCodePage437Utf8[byte];
    if (forHtml && utf8.size() == 1 && !htmlEscape(utf8[0]).empty()) utf8 = htmlEscape(utf8[0]);
    std::copy(utf8.begin(), utf8.end(), table[byte].bytes.begin());
    table[byte].size = static_cast<std::uint8_t>(utf8.size());
  }
  return table;
}

const GlyphTable& utf8Glyphs() {
  // Built on the first call and shared by all later ones.
  static const GlyphTable table = makeGlyphs(false);
  return table;
}

const GlyphTable& htmlGlyphs() {
  static const GlyphTable table = makeGlyphs(true);
  return table;
}

// Writes the characters [from, to) of a row at `out`; returns the end.
char* writeGlyphs(char* out, const ScreenRow& row, std::size_t from, std::size_t to,
                  const GlyphTable& glyphs) {
  for (std::size_t i = from; i < to; ++i) {
    const Glyph& glyph = glyphs[row.characters[i]];
    // Copies all 8 bytes, the size byte included, but moves on by the real length only, so the
    // next write covers the surplus. After "&lt;" out moves by 4 and the other 4 bytes are
    // overwritten. The buffer therefore needs a few spare bytes behind the last character.
    std::memcpy(out, &glyph, sizeof glyph);
    out += glyph.size;
  }
  return out;
}

char* writeText(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// A run stores only its start, so its end is the next run's start or, for the last run, the row's
// size. With runs at 0 and 5 in a row of 12 cells, they end at 5 and 12.
std::size_t runEnd(const ScreenRow& row, std::size_t run) {
  return run + 1 < row.runCount ? row.runs[run + 1].start : row.size;
}

// The most bytes one row can take in any renderer: a run and its colour sequence or span for
// every cell, padding and line end.
constexpr std::size_t kRowRoom = 8192;
// Output is written out in pieces of about this size.
constexpr std::size_t kOutputPiece = std::size_t{64} * 1024;

std::string cssColour(const RgbColour& colour) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text = "#";
  for (const std::uint8_t part : {colour.red, colour.green, colour.blue}) {
    // High half first, two digits for each part, so a part of 10 gives "0a".
    text += kDigits[part >> 4];
    text += kDigits[part & 0xF];
  }
  return text;
}

// Index into the tables of 256 colour pairs, foreground times 16 plus background: 7 on 1 gives
// 113. Numbers above 15 count as 15, which keeps the index at 255 or below. The tables are filled
// and read through this function, so the order can change here alone.
std::size_t colourIndex(Colours colours) {
  return static_cast<std::size_t>(std::min(colours.foreground, 15) * 16 +
                                  std::min(colours.background, 15));
}

}  // namespace

std::size_t scanDisplayCodes(std::string_view bytes, bool atEnd, DisplayCodeHandler& handler) {
  const char* const begin = bytes.data();
  const char* const end = begin + bytes.size();
  const char* textStart = begin;
  const char* p = begin;
  auto flushText = [&] {
    // Handlers are never called with empty text, for example between two codes that touch.
    if (p > textStart)
      handler.text(std::string_view(textStart, static_cast<std::size_t>(p - textStart)));
  };
  bool undecided = false;
  while (!undecided && (p = findCodeOrLineEnd(p, end)) != end) {
    if (*p == '\n' || *p == '\r') {
      if (*p == '\r' && p + 1 == end && !atEnd) break;  // its LF may come next
      flushText();
      handler.lineEnd();
      // CR LF is one line end of two bytes, while LF CR is two line ends of one byte each.
      p += (*p == '\r' && p + 1 < end && p[1] == '\n') ? 2 : 1;
      textStart = p;
      continue;
    }
    switch (classify(std::string_view(p, static_cast<std::size_t>(end - p)), atEnd)) {
      case AtSign::text:
        ++p;
        break;
      case AtSign::undecided:
        undecided = true;
        break;
      case AtSign::clearScreen:
        flushText();
        // p moves before the call because the handler is told the offset after the code.
        p += kClearScreen.size();
        handler.clearScreen(static_cast<std::size_t>(p - begin));
        textStart = p;
        break;
      case AtSign::colours:
        flushText();
        // The digits are read before p moves past the code; classify has already checked them, so
        // hexValue cannot give -1 here.
        handler.colours(static_cast<std::uint8_t>(hexValue(p[1])),
                        static_cast<std::uint8_t>(hexValue(p[2])));
        p += 4;
        textStart = p;
        break;
    }
  }
  flushText();
  // Less than bytes.size() only when the scan stopped at an undecided '@' or a last CR; p then
  // points at that byte.
  return static_cast<std::size_t>(p - begin);
}

ScreenLayout::ScreenLayout(RowSink& rows, Colours pen) : rows_(rows), pen_(pen) {}

void ScreenLayout::text(std::string_view bytes) {
  while (!bytes.empty()) {
    // The wrap waits for the next character, so a line of exactly 80 fills one row.
    if (row_.size == kColumns) endRow();
    // At least 1, as a full row has just been handed on. With 100 bytes and an empty row, 80 fill
    // the row and 20 start the next.
    const std::size_t take = std::min(bytes.size(), kColumns - row_.size);
    // A run opens only when a cell is about to follow in a new colour, so colour codes without
    // text between them leave no empty runs. That also keeps runCount within the 80 entries of
    // runs.
    if (row_.runCount == 0 || !(row_.runs[row_.runCount - 1].colours == pen_)) {
      row_.runs[row_.runCount++] = {pen_, row_.size};
    }
    std::memcpy(row_.characters.data() + row_.size, bytes.data(), take);
    row_.size += take;
    bytes.remove_prefix(take);
  }
}

void ScreenLayout::lineEnd() {
  // Handed on even when empty, so a blank line of the file keeps its row.
  endRow();
}

void ScreenLayout::clearScreen(std::size_t) {
  // Resetting the two counts is enough, since characters and runs beyond them are not read. The
  // pen stays, as a clear screen keeps the colours.
  row_.size = 0;
  row_.runCount = 0;
}

void ScreenLayout::colours(std::uint8_t background, std::uint8_t foreground) {
  // The handler gets the background first, but Colours takes the foreground first.
  pen_ = Colours{foreground, background};
}

void ScreenLayout::finish() {
  if (row_.size > 0) endRow();
}

void ScreenLayout::endRow() {
  // The sink gets a reference to a row that is reused at once, so it must copy what it wants to
  // keep.
  rows_.row(row_);
  row_.size = 0;
  row_.runCount = 0;
}

void ScreenStartFinder::clearScreen(std::size_t after) {
  // `after` counts from the start of the current scan, so the bytes taken by earlier scans are
  // added: with 1000 taken before, a code at the very start gives 1005. Each clear screen
  // overwrites the one before, which leaves the last.
  start_ = {true, scanned_ + after, pen_};
}

void ScreenStartFinder::colours(std::uint8_t background, std::uint8_t foreground) {
  pen_ = Colours{foreground, background};
}

RowRenderer::RowRenderer(ByteWriter& out) : out_(out), buffer_(kOutputPiece + kRowRoom) {}

char* RowRenderer::room(std::size_t size) {
  // A request of at most kRowRoom fits once the buffer is emptied. Bytes not yet reported through
  // wrote() are lost if room() is called again, so each room() must be paired with its wrote()
  // first.
  if (used_ + size > buffer_.size()) flush();
  return buffer_.data() + used_;
}

void RowRenderer::append(std::string_view bytes) {
  while (!bytes.empty()) {
    // Cut to the size that room() can grant: 20000 bytes go in as 8192, 8192 and 3616.
    const std::size_t take = std::min(bytes.size(), kRowRoom);
    wrote(writeText(room(take), bytes.substr(0, take)));
    bytes.remove_prefix(take);
  }
}

void RowRenderer::flush() {
  if (ok_ && used_ > 0) ok_ = out_.write(std::string_view(buffer_.data(), used_));
  // Reset after a failed write too: later rows are then still accepted and dropped, and the buffer
  // cannot overrun.
  used_ = 0;
}

void RowRenderer::end() {
  flush();
}

void PlainTextRenderer::row(const ScreenRow& row) {
  char* out = writeGlyphs(room(kRowRoom), row, 0, row.size, utf8Glyphs());
  *out++ = '\n';
  wrote(out);
}

TerminalRenderer::TerminalRenderer(ByteWriter& out, const TerminalRendering& rendering)
    : RowRenderer(out), rendering_(rendering) {
  // All 256 pairs are worked out once here, so that a row needs only a lookup for each run.
  for (int foreground = 0; foreground < 16; ++foreground) {
    for (int background = 0; background < 16; ++background) {
      const Colours colours{foreground, background};
      renditions_[colourIndex(colours)] = rendition(
          colours, rendering_.colourMode, Backgrounds::withBright, rendering_.capabilities);
    }
  }
}

void TerminalRenderer::begin(bool clearsScreen) {
  // Sent once, ahead of the clear and of any row.
  if (rendering_.characters == CharacterSet::lineDrawing) {
    append(rendering_.capabilities.enableLineDrawing.padded);
  }
  if (clearsScreen) append(rendering_.capabilities.clearScreen.padded);
}

void TerminalRenderer::row(const ScreenRow& row) {
  // Each row sets its colours afresh: a row may come after a scroll in the terminal's own.
  bool renditionSet = false;
  if (rendering_.characters == CharacterSet::utf8) {
    // One room() serves the whole row, so the runs are written straight into the buffer without
    // further checks.
    char* out = room(kRowRoom);
    for (std::size_t run = 0; run < row.runCount; ++run) {
      const std::string& colours = renditions_[colourIndex(row.runs[run].colours)];
      out = writeText(out, colours);
      // A rendition may be empty; if all of the row's are, no reset is sent after it.
      renditionSet = renditionSet || !colours.empty();
      out = writeGlyphs(out, row, row.runs[run].start, runEnd(row, run), utf8Glyphs());
    }
    wrote(out);
  } else {
    // Through the line-drawing set or in ASCII, left before each colour change and at the end.
    std::string bytes;
    CharacterWriter characters(bytes, rendering_.characters, rendering_.capabilities);
    for (std::size_t run = 0; run < row.runCount; ++run) {
      characters.leaveLineDrawing();
      const std::string& colours = renditions_[colourIndex(row.runs[run].colours)];
      bytes += colours;
      renditionSet = renditionSet || !colours.empty();
      for (std::size_t i = row.runs[run].start; i < runEnd(row, run); ++i) {
        characters.put(row.characters[i]);
      }
    }
    characters.leaveLineDrawing();
    // Collected in a string first, so append() can split it whatever its length.
    append(bytes);
  }
  // Reset before the line end, so that a scroll does not paint the new row in the colours.
  if (renditionSet) append(rendering_.capabilities.resetAttributes.padded);
  append("\r\n");
}

HtmlRenderer::HtmlRenderer(ByteWriter& out, std::string_view title)
    : RowRenderer(out), title_(title) {
  for (int foreground = 0; foreground < 16; ++foreground) {
    for (int background = 0; background < 16; ++background) {
      // The class names must match the ".f" and ".b" rules that begin() writes.
      spans_[colourIndex(Colours{foreground, background})] = "<span class=\"f" +
                                                             std::to_string(foreground) + " b" +
                                                             std::to_string(background) + "\">";
    }
  }
}

void HtmlRenderer::begin(bool) {
  std::string head =
      "<!DOCTYPE html>\n"
      "<html lang=\"en\">\n"
      "<head>\n"
      "<meta charset=\"utf-8\">\n"
      "<title>";
  for (const char c : title_) {
    const bool printable = c >= 0x20 && c < 0x7F;
    const std::string_view escaped = htmlEscape(c);
    head += !printable         ? std::string_view("?")
            : !escaped.empty() ? escaped
                               : std::string_view(&c, 1);
  }
  head +=
      "</title>\n"
      "<style>\n"
      "body { margin: 0; padding: 16px; background: #202020; }\n"
      "pre { display: inline-block; margin: 0; padding: 0; font-size: 16px; line-height: normal;\n"
      "  font-family: \"DejaVu Sans Mono\", \"Cascadia Mono\", Consolas, \"Lucida Console\",\n"
      "    \"Liberation Mono\", Menlo, monospace;\n"
      "  color: ";
  // Colours 7 on 0 show wherever no span covers the page, such as the blanks that row() adds after
  // its last span.
  head += cssColour(kVgaPalette[7]);
  head += "; background: ";
  head += cssColour(kVgaPalette[0]);
  head += "; }\n";
  // Text and background have separate rules, so 32 of them cover all 256 pairs.
  for (int colour = 0; colour < 16; ++colour) {
    const std::string value = cssColour(kVgaPalette[colour]);
    const std::string number = std::to_string(colour);
    head.append(".f").append(number).append(" { color: ").append(value);
    head.append("; } .b").append(number).append(" { background: ").append(value).append("; }\n");
  }
  head +=
      "</style>\n"
      "</head>\n"
      "<body>\n"
      "<pre>";
  append(head);
}

void HtmlRenderer::row(const ScreenRow& row) {
  char* out = room(kRowRoom);
  // Rows are joined by newlines rather than ended by them: a newline just before </pre> may
  // or may not show as an empty row.
  if (!firstRow_) *out++ = '\n';
  firstRow_ = false;
  for (std::size_t run = 0; run < row.runCount; ++run) {
    out = writeText(out, spans_[colourIndex(row.runs[run].colours)]);
    out = writeGlyphs(out, row, row.runs[run].start, runEnd(row, run), htmlGlyphs());
    out = writeText(out, "</span>");
  }
  // A row that holds cells is 80 wide, so that its blanks show its background; an empty one
  // needs none: the page is as wide as its widest row.
  if (row.size > 0) {
    // The layout keeps size at 80 or below, so the subtraction cannot wrap: a row of 12 cells gets
    // 68 blanks.
    std::memset(out, ' ', kColumns - row.size);
    out += kColumns - row.size;
  }
  wrote(out);
}

void HtmlRenderer::end() {
  append(
      "</pre>\n"
      "</body>\n"
      "</html>\n");
  // Must follow the append, because the base class writes out what is left in the buffer.
  RowRenderer::end();
}

namespace {

class TokenCollector final : public DisplayCodeHandler {
 public:
  void text(std::string_view bytes) override {
    // Text in several calls is one token, as it is one stretch of the file.
    if (!tokens.empty() && tokens.back().kind == DisplayToken::Kind::text &&
        tokens.back().text.data() + tokens.back().text.size() == bytes.data()) {
      // The new bytes start exactly where the last token ends, so a longer view covers both
      // without a copy.
      tokens.back().text =
          std::string_view(tokens.back().text.data(), tokens.back().text.size() + bytes.size());
      return;
    }
    tokens.push_back({DisplayToken::Kind::text, bytes, 0, 0});
  }
  void lineEnd() override { tokens.push_back({DisplayToken::Kind::lineEnd, {}, 0, 0}); }
  void clearScreen(std::size_t) override {
    tokens.push_back({DisplayToken::Kind::clearScreen, {}, 0, 0});
  }
  void colours(std::uint8_t background, std::uint8_t foreground) override {
    tokens.push_back({DisplayToken::Kind::colours, {}, background, foreground});
  }
  std::vector<DisplayToken> tokens;
};

class ScreenCollector final : public RowSink {
 public:
  explicit ScreenCollector(DisplayScreen& screen) : screen_(screen) {}
  void row(const ScreenRow& row) override {
    // The row is added before its runs are read, so an empty row is kept as well.
    std::vector<Cell>& cells = screen_.rows.emplace_back();
    for (std::size_t run = 0; run < row.runCount; ++run) {
      for (std::size_t i = row.runs[run].start; i < runEnd(row, run); ++i) {
        cells.push_back(Cell{row.characters[i], row.runs[run].colours});
      }
    }
  }

 private:
  DisplayScreen& screen_;
};

class StringWriter final : public ByteWriter {
 public:
  bool write(std::string_view bytes) override {
    text.append(bytes);
    return true;
  }
  std::string text;
};

// Rebuilds the runs from single cells by the same rule as ScreenLayout::text. `out` must be the
// writer that `renderer` was made with, and its text is complete only after end().
std::string render(const DisplayScreen& screen, RowRenderer& renderer, StringWriter& out) {
  renderer.begin(screen.clearsScreen);
  for (const std::vector<Cell>& cells : screen.rows) {
    ScreenRow row;
    for (const Cell& cell : cells) {
      // Cells beyond the 80th are dropped, as a ScreenRow has no place for them.
      if (row.size == kColumns) break;
      if (row.runCount == 0 || !(row.runs[row.runCount - 1].colours == cell.colours)) {
        row.runs[row.runCount++] = {cell.colours, row.size};
      }
      row.characters[row.size++] = cell.character;
    }
    renderer.row(row);
  }
  renderer.end();
  return out.text;
}

}  // namespace

std::vector<DisplayToken> parseDisplayCodes(std::string_view file) {
  TokenCollector collector;
  // With atEnd true every byte is taken, so the result can be ignored.
  scanDisplayCodes(file, true, collector);
  return collector.tokens;
}

DisplayScreen layOutDisplayFile(std::string_view file) {
  ScreenStartFinder finder;
  // The first of two scans only finds the start; one scan from offset 0 needs no advance(). For
  // "@1F@ab@CLS@cd" it gives offset 11 and the pen 15 on 1, and the second scan then lays out the
  // single row "cd".
  scanDisplayCodes(file, true, finder);
  const ScreenStart start = finder.start();
  DisplayScreen screen;
  screen.clearsScreen = start.clearsScreen;
  ScreenCollector rows(screen);
  ScreenLayout layout(rows, start.pen);
  scanDisplayCodes(file.substr(start.offset), true, layout);
  // Without this, a last line that has no line end would be missing.
  layout.finish();
  return screen;
}

std::string renderPlainText(const DisplayScreen& screen) {
  StringWriter out;
  PlainTextRenderer renderer(out);
  return render(screen, renderer, out);
}

std::string renderTerminal(const DisplayScreen& screen, const TerminalRendering& rendering) {
  StringWriter out;
  TerminalRenderer renderer(out, rendering);
  return render(screen, renderer, out);
}

std::string renderTerminal(const DisplayScreen& screen, ColourMode mode) {
  return renderTerminal(screen,
                        TerminalRendering{builtInXtermCapabilities(), mode, CharacterSet::utf8});
}

std::string renderHtml(const DisplayScreen& screen, std::string_view title) {
  StringWriter out;
  HtmlRenderer renderer(out, title);
  return render(screen, renderer, out);
}

}  // namespace jxkvsx
