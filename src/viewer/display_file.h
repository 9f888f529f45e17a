#pragma once

// Display files as a caller's 80-column colour terminal shows them: code page 437 text with the
// display codes "@CLS@" (clear the screen) and "@XY@" (background X, foreground Y, hexadecimal
// digits of either case). A file is taken in pieces as it is read, and its screen is handed on
// row by row, so that nothing grows with the file: the parser calls a handler for each piece of
// the file, the layout makes rows of cells of them, and the renderers turn each row into
// terminal output, plain UTF-8 text or an HTML page, with no I/O of their own. The whole-file
// forms at the end serve files held in memory.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/page.h"
#include "terminal/display_choice.h"
#include "terminal/terminal_colours.h"

namespace jxkvsx {

// What the parser finds, in file order.
class DisplayCodeHandler {
 public:
  virtual ~DisplayCodeHandler() = default;
  // Bytes of text, never a line end; neighbouring text may come in several calls.
  virtual void text(std::string_view bytes) = 0;
  // A line end: CR LF, LF alone or CR alone.
  virtual void lineEnd() = 0;
  // "@CLS@"; `after` is the offset just past it in the bytes scanned.
  virtual void clearScreen(std::size_t after) = 0;
  // "@XY@", as the two colour numbers, 0 to 15.
  virtual void colours(std::uint8_t background, std::uint8_t foreground) = 0;
};

// The longest piece the parser may leave for the next bytes: the start of a code.
inline constexpr std::size_t kDisplayCodeCarry = 4;

// Splits the bytes of a display file into text, codes and line ends for `handler`. "@CLS@"
// (upper case only) and "@" + two hexadecimal digits + "@" are codes; any other "@" is text, and
// the scan goes on at the byte after it, so "@@1F@" is the text "@" and then a code. A code
// never spans a line end. When more bytes follow (`atEnd` false), the bytes at the end that
// cannot be told yet (at most kDisplayCodeCarry: the start of a code, or a CR whose LF may
// follow) are left; returns how many bytes were taken, all of them at the end of the file.
std::size_t scanDisplayCodes(std::string_view bytes, bool atEnd, DisplayCodeHandler& handler);

// One row of the screen as the layout hands it on: the code page 437 characters written on it,
// at most 80, and the colours they are in, as runs from a cell to the next run's first cell.
struct ScreenRow {
  struct Run {
    Colours colours;
    std::size_t start = 0;
  };
  std::array<std::uint8_t, kColumns> characters{};
  std::size_t size = 0;
  std::array<Run, kColumns> runs{};
  std::size_t runCount = 0;
};

// Where a screen's rows go.
class RowSink {
 public:
  virtual ~RowSink() = default;
  virtual void row(const ScreenRow& row) = 0;
};

// The screen of an 80-column terminal that keeps every line, laid out as the file comes: one row
// per line of the file (a last line end opens no further row), each holding the cells written
// on it, at most 80; a longer line goes on in the next row (the wrap waits for the next
// character, so a line of exactly 80 fills one row). Every byte that is not a code or a line
// end takes one cell, control bytes included (they have code page 437 pictures). Each row goes
// to the sink once it is done; finish() hands on the last one.
class ScreenLayout final : public DisplayCodeHandler {
 public:
  // Rows start in `pen` (light grey on black at a file's start).
  explicit ScreenLayout(RowSink& rows, Colours pen = Colours{});
  void text(std::string_view bytes) override;
  void lineEnd() override;
  // Rows already handed on stay; the row being written is dropped. (The viewer starts its
  // layout after a file's last "@CLS@", so it meets one only in a file that grows as it is read.)
  void clearScreen(std::size_t after) override;
  void colours(std::uint8_t background, std::uint8_t foreground) override;
  // Hands on the row being written, if anything was written on it.
  void finish();

 private:
  void endRow();

  RowSink& rows_;
  Colours pen_;
  ScreenRow row_;
};

// What a display file shows from: after its last "@CLS@", in the colours in force there (a
// clear screen keeps the colours), or from its start in light grey on black.
struct ScreenStart {
  bool clearsScreen = false;
  std::uint64_t offset = 0;
  Colours pen;
  friend bool operator==(const ScreenStart&, const ScreenStart&) = default;
};

// Finds the screen's start over a file scanned in pieces: after each scan, advance() by the
// bytes it took.
class ScreenStartFinder final : public DisplayCodeHandler {
 public:
  void text(std::string_view) override {}
  void lineEnd() override {}
  void clearScreen(std::size_t after) override;
  void colours(std::uint8_t background, std::uint8_t foreground) override;
  void advance(std::size_t taken) { scanned_ += taken; }
  const ScreenStart& start() const { return start_; }

 private:
  std::uint64_t scanned_ = 0;
  Colours pen_;
  ScreenStart start_;
};

// Where rendered bytes go; false when they could not be written.
class ByteWriter {
 public:
  virtual ~ByteWriter() = default;
  virtual bool write(std::string_view bytes) = 0;
};

// Turns rows into output and writes it out as it fills, in pieces of about 64 KiB: begin, then
// the rows, then end. Once a write has failed nothing more is written and ok() is false.
class RowRenderer : public RowSink {
 public:
  explicit RowRenderer(ByteWriter& out);
  ~RowRenderer() override = default;
  RowRenderer(const RowRenderer&) = delete;
  RowRenderer& operator=(const RowRenderer&) = delete;
  // Before the first row; `clearsScreen` tells whether the file clears the screen.
  virtual void begin(bool clearsScreen) = 0;
  // After the last row; writes out everything.
  virtual void end();
  bool ok() const { return ok_; }

 protected:
  // Where `size` more bytes (at most one row's worth, 8 KiB) may be written, at the end of the
  // output; wrote() then tells where they end. Writes out what the output holds first when it
  // is full.
  char* room(std::size_t size);
  void wrote(char* end) { used_ = static_cast<std::size_t>(end - buffer_.data()); }
  // Adds bytes of any length.
  void append(std::string_view bytes);

 private:
  void flush();

  ByteWriter& out_;
  std::vector<char> buffer_;
  std::size_t used_ = 0;
  bool ok_ = true;
};

// The rows as UTF-8 text, each ended by LF, without colours: the cells written, blanks kept.
class PlainTextRenderer final : public RowRenderer {
 public:
  using RowRenderer::RowRenderer;
  void begin(bool) override {}
  void row(const ScreenRow& row) override;
};

// Output for a terminal with `rendering`, as renderTerminal below describes it.
class TerminalRenderer final : public RowRenderer {
 public:
  TerminalRenderer(ByteWriter& out, const TerminalRendering& rendering);
  void begin(bool clearsScreen) override;
  void row(const ScreenRow& row) override;

 private:
  TerminalRendering rendering_;
  // The rendition of every pair of colours, foreground first.
  std::array<std::string, 256> renditions_;
};

// One self-contained HTML page (inline CSS, no scripts, no external files) showing the screen
// in one <pre>, each row that holds cells 80 cells wide (an empty row stays empty). Every
// character from the file is escaped where HTML gives it a meaning; in `title` a byte other than
// printable ASCII becomes "?". Nothing from either can become markup.
class HtmlRenderer final : public RowRenderer {
 public:
  HtmlRenderer(ByteWriter& out, std::string_view title);
  void begin(bool clearsScreen) override;
  void row(const ScreenRow& row) override;
  void end() override;

 private:
  std::string title_;
  // The opening tag of a span in every pair of colours, foreground first.
  std::array<std::string, 256> spans_;
  bool firstRow_ = true;
};

// Whole files in memory, for tests and small files.

// One piece of a display file, in file order.
struct DisplayToken {
  enum class Kind { text, clearScreen, colours, lineEnd };
  Kind kind = Kind::text;
  // For text: the bytes, borrowed from the file; never holds a line end.
  std::string_view text;
  // For colours: the two colour numbers, 0 to 15.
  std::uint8_t background = 0;
  std::uint8_t foreground = 0;
  friend bool operator==(const DisplayToken&, const DisplayToken&) = default;
};

// The file's pieces as scanDisplayCodes finds them; neighbouring text bytes come as one token.
std::vector<DisplayToken> parseDisplayCodes(std::string_view file);

// The screen of the whole file, from its screen start.
struct DisplayScreen {
  // The file cleared the screen; `rows` then holds what came after the last "@CLS@".
  bool clearsScreen = false;
  std::vector<std::vector<Cell>> rows;
};

DisplayScreen layOutDisplayFile(std::string_view file);

// The screen through each renderer, as one string.
std::string renderPlainText(const DisplayScreen& screen);

// Output for a terminal with `rendering`: its clear first when the file clears the screen, then
// each row in its colours (a bright background as a bright background where the terminal has one,
// never blinking) and characters as the rendering shows them, attributes reset before every CR LF
// after a row that set them, so that the output ends with the terminal's own attributes.
std::string renderTerminal(const DisplayScreen& screen, const TerminalRendering& rendering);

// The same for an xterm-like terminal showing UTF-8, with the built-in codes: ESC[2J ESC[H first
// when the file clears the screen, the colours as `mode` says.
std::string renderTerminal(const DisplayScreen& screen, ColourMode mode);
std::string renderHtml(const DisplayScreen& screen, std::string_view title);

}  // namespace jxkvsx
