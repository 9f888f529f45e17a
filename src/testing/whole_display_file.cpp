/*
 * Runs display files held in memory through the viewer's streaming parts and collects what they
 * hand out. One path records the scanner's pieces as tokens. The other finds where the screen
 * starts, lays out the file from there into rows of cells, and can then pass those rows to a
 * renderer that writes into a string.
 */
#include "testing/whole_display_file.h"

#include "console/byte_sink.h"
#include "viewer/display_codes.h"
#include "viewer/display_layout.h"
#include "viewer/html_renderer.h"
#include "viewer/plain_text_renderer.h"
#include "viewer/screen_start.h"
#include "viewer/terminal_renderer.h"

namespace jxkvsx::testing {
namespace {

class TokenCollector final : public DisplayCodeHandler {
 public:
  // Joins a piece to the token before it only if it begins exactly where that one ends in memory.
  // "ab" and "cd" side by side in the file become one view of "abcd", with no bytes copied.
  void text(std::string_view bytes) override {
    // Text in several calls is one token, as it is one stretch of the file.
    if (!tokens.empty() && tokens.back().kind == DisplayToken::Kind::text &&
        tokens.back().text.data() + tokens.back().text.size() == bytes.data()) {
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

// Writes into a screen owned by the caller, which must outlive it.
class ScreenCollector final : public RowSink {
 public:
  explicit ScreenCollector(DisplayScreen& screen) : screen_(screen) {}
  void row(const DisplayRow& row) override {
    // The row is added before its runs are read, so an empty row still counts as one.
    std::vector<Cell>& cells = screen_.rows.emplace_back();
    for (std::size_t run = 0; run < row.runCount; ++run) {
      // Spreads each run over its columns, giving every cell its own copy of the colours; render
      // does the reverse.
      for (std::size_t i = row.runs[run].start; i < row.runEnd(run); ++i) {
        cells.push_back(Cell{row.characters[i], row.runs[run].colours});
      }
    }
  }

 private:
  DisplayScreen& screen_;
};

// `renderer` must have been built on `out`, as the text is taken from there once end() has written
// its part.
std::string render(const DisplayScreen& screen, RowRenderer& renderer, StringSink& out) {
  renderer.begin(screen.clearsScreen);
  for (const std::vector<Cell>& cells : screen.rows) {
    DisplayRow row;
    for (const Cell& cell : cells) {
      // Cells past kColumns are left out of the rendering.
      if (row.size == kColumns) break;
      // A run starts at the first cell and at each change of colours: cells coloured A, A, B give
      // runs starting at 0 and 2. The count is tested first because an empty row has no last run
      // to compare with.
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

// The tokens' text points into `file`, which must outlive them.
std::vector<DisplayToken> parseDisplayCodes(std::string_view file) {
  TokenCollector collector;
  scanDisplayCodes(file, true, collector);
  return collector.tokens;
}

// Scans twice, because the last clearing of the screen is known only after the whole file has been
// seen.
DisplayScreen layOutDisplayFile(std::string_view file) {
  ScreenStartFinder finder;
  scanDisplayCodes(file, true, finder);
  const ScreenStart start = finder.start();
  DisplayScreen screen;
  screen.clearsScreen = start.clearsScreen;
  ScreenCollector rows(screen);
  // Starts with the pen the finder reports, since the second scan skips any colour codes before
  // the offset.
  ScreenLayout layout(rows, start.pen);
  scanDisplayCodes(file.substr(start.offset), true, layout);
  layout.finish();
  return screen;
}

std::string renderPlainText(const DisplayScreen& screen) {
  StringSink out;
  PlainTextRenderer renderer(out);
  return render(screen, renderer, out);
}

std::string renderTerminal(const DisplayScreen& screen, const TerminalRendering& rendering) {
  StringSink out;
  TerminalRenderer renderer(out, rendering);
  return render(screen, renderer, out);
}

std::string renderTerminal(const DisplayScreen& screen, ColourMode mode) {
  return renderTerminal(screen,
                        TerminalRendering{builtInXtermCapabilities(), mode, CharacterSet::utf8});
}

std::string renderHtml(const DisplayScreen& screen, std::string_view title) {
  StringSink out;
  HtmlRenderer renderer(out, title);
  return render(screen, renderer, out);
}

}  // namespace jxkvsx::testing
