#include "viewer/display_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "files/file_system.h"
#include "testing/samples.h"
#include "testing/whole_display_file.h"
#include "viewer/html_renderer.h"
#include "viewer/plain_text_renderer.h"
#include "viewer/terminal_renderer.h"

namespace jxkvsx {
namespace {

// A file in memory that comes in pieces of `piece` bytes, can be read again or not, and can fail
// a read after `failAfter` bytes. It can be read again when it is a regular file that can go
// back; `kind` and `seekable` are set apart to show that both are needed.
class FakeFile final : public ReadHandle {
 public:
  FakeFile(std::string bytes, std::size_t piece, bool rereadable)
      : FakeFile(std::move(bytes), piece, rereadable ? FileKind::regular : FileKind::fifo,
                 rereadable) {}
  FakeFile(std::string bytes, std::size_t piece, FileKind kind, bool seekable)
      : bytes_(std::move(bytes)), piece_(piece), kind_(kind), seekable_(seekable) {}
  FileStatus status() const override { return FileStatus{kind_, {}, 0644}; }
  std::int64_t read(char* buffer, std::size_t size) override {
    if (delivered >= failAfter) return failedWith(HostError::ioError);
    const std::size_t take = std::min({size, piece_, bytes_.size() - position_});
    std::memcpy(buffer, bytes_.data() + position_, take);
    position_ += take;
    delivered += take;
    return static_cast<std::int64_t>(take);
  }
  HostError seekTo(std::uint64_t offset) override {
    if (!seekable_) return HostError::other;
    position_ = static_cast<std::size_t>(offset);
    return HostError::none;
  }
  std::size_t delivered = 0;
  std::size_t failAfter = static_cast<std::size_t>(-1);

 private:
  std::string bytes_;
  std::size_t piece_;
  FileKind kind_;
  bool seekable_;
  std::size_t position_ = 0;
};

// An endless stream of the same bytes, as /dev/zero or a pipe that never ends.
class EndlessFile final : public ReadHandle {
 public:
  explicit EndlessFile(char byte) : byte_(byte) {}
  FileStatus status() const override { return FileStatus{FileKind::characterDevice, {}, 0666}; }
  std::int64_t read(char* buffer, std::size_t size) override {
    std::memset(buffer, byte_, size);
    delivered += size;
    return static_cast<std::int64_t>(size);
  }
  std::size_t delivered = 0;

 private:
  char byte_;
};

// Output kept in memory, in the pieces written; fails every write from `failFrom` on, dropping
// its bytes.
class Writes final : public ByteSink {
 public:
  void write(std::string_view bytes) override {
    if (failed_) ++writesAfterFailure;
    if (pieces.size() >= failFrom) {
      failed_ = true;
      return;
    }
    pieces.emplace_back(bytes);
  }
  bool failed() const override { return failed_; }
  std::string text() const {
    std::string all;
    for (const std::string& piece : pieces) all += piece;
    return all;
  }
  std::vector<std::string> pieces;
  std::size_t failFrom = static_cast<std::size_t>(-1);
  std::size_t writesAfterFailure = 0;

 private:
  bool failed_ = false;
};

enum class Form { plain, terminal, lineDrawing, html };

// The terminals of the tests: 24-bit colours in UTF-8, or 16 through the line-drawing set.
TerminalRendering codesFor(Form form) {
  return form == Form::lineDrawing
             ? TerminalRendering{builtInXtermCapabilities(), ColourMode::ansi16,
                                 CharacterSet::lineDrawing}
             : TerminalRendering{builtInXtermCapabilities(), ColourMode::trueColour,
                                 CharacterSet::utf8};
}

std::string wholeFile(const std::string& file, Form form) {
  const testing::DisplayScreen screen = testing::layOutDisplayFile(file);
  switch (form) {
    case Form::plain:
      return testing::renderPlainText(screen);
    case Form::terminal:
    case Form::lineDrawing:
      return testing::renderTerminal(screen, codesFor(form));
    case Form::html:
      return testing::renderHtml(screen, "t");
  }
  return "";
}

std::string streamed(ReadHandle& source, Form form, ShowResult* result = nullptr) {
  Writes out;
  PlainTextRenderer plain(out);
  TerminalRenderer terminal(out, codesFor(form));
  HtmlRenderer html(out, "t");
  RowRenderer& renderer = form == Form::plain  ? static_cast<RowRenderer&>(plain)
                          : form == Form::html ? static_cast<RowRenderer&>(html)
                                               : static_cast<RowRenderer&>(terminal);
  const ShowResult shown = showDisplayFile(source, renderer);
  if (result != nullptr) *result = shown;
  return out.text();
}

// Random display files: text, line ends of every kind, codes, near-misses and clear screens.
std::string randomDisplayFile(std::mt19937& random, std::size_t pieces) {
  const char* const parts[] = {"@CLS@", "@1F@", "@c0@", "@", "@@",   "@1",  "@CL",  "@1G@", "\r\n",
                               "\r",    "\n",   "\n\r", "x", "\xC9", "abc", "@CLS", "@0e@"};
  std::string file;
  for (std::size_t i = 0; i < pieces; ++i) file += parts[random() % std::size(parts)];
  return file;
}

// However the file comes in pieces, and whether it can be read twice or not, the streamed
// output is what the whole file in memory gives: codes, CR LF and clear screens split across
// reads included.
TEST(DisplayStream, GivesWhatTheWholeFileGives) {
  std::mt19937 random(1993);
  std::vector<std::string> files = {testing::sampleFile("expected-report.bbs"),
                                    "",
                                    "@CLS@",
                                    "old\r\nrow@CLS@new\r\n@1F@x",
                                    std::string(300, 'w') + "\r\n\r\n",
                                    "@@1F@@CL@CLS@@1",
                                    "a\r"};
  for (int i = 0; i < 60; ++i) files.push_back(randomDisplayFile(random, 1 + random() % 200));
  for (const std::string& file : files) {
    for (const Form form : {Form::plain, Form::terminal, Form::lineDrawing, Form::html}) {
      const std::string expected = wholeFile(file, form);
      for (const std::size_t piece :
           {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{5}, std::size_t{1} << 20}) {
        for (const bool rereadable : {true, false}) {
          FakeFile source(file, piece, rereadable);
          ShowResult result;
          EXPECT_EQ(streamed(source, form, &result), expected)
              << "file " << file.substr(0, 40) << ", pieces of " << piece
              << (rereadable ? "" : ", held");
          EXPECT_EQ(result.outcome, ShowResult::Outcome::shown);
        }
      }
    }
  }
}

// Only a regular file that can go back to its start is read twice; a pipe or a device is read
// once and held whatever it says of going back, and so is a regular file that cannot go back.
TEST(DisplayStream, OnlyARegularFileThatGoesBackIsReadTwice) {
  const std::string file = "old\r\n@CLS@@1F@new\r\n";
  const std::size_t afterClear = file.find("@CLS@") + 5;
  struct Case {
    const char* name;
    FileKind kind;
    bool seekable;
    bool readTwice;
  };
  const Case cases[] = {
      {"regular file", FileKind::regular, true, true},
      {"regular file that cannot go back", FileKind::regular, false, false},
      {"pipe that seeks", FileKind::fifo, true, false},
      {"device that seeks", FileKind::characterDevice, true, false},
  };
  for (const Case& c : cases) {
    FakeFile source(file, 4096, c.kind, c.seekable);
    ShowResult result;
    EXPECT_EQ(streamed(source, Form::plain, &result), "new\n") << "case " << c.name;
    EXPECT_EQ(result.outcome, ShowResult::Outcome::shown) << "case " << c.name;
    // Read twice: all of it to find the last @CLS@, then again from just past it.
    EXPECT_EQ(source.delivered,
              c.readTwice ? file.size() + (file.size() - afterClear) : file.size())
        << "case " << c.name;
  }
}

// A file read twice is shown whatever its size, written out as it is made, in pieces of about
// 64 KiB, the first long before the file has been read to its end.
TEST(DisplayStream, ALargeFileIsWrittenAsItIsMade) {
  const std::string piece = "@1F@" + std::string(70, 'x') + "\r\n";
  std::string file;
  while (file.size() < (std::size_t{4} << 20)) file += piece;
  FakeFile source(file, 4096, true);
  Writes out;
  std::size_t readWhenFirstWritten = 0;
  class Watching final : public ByteSink {
   public:
    Watching(Writes& out, FakeFile& source, std::size_t& readWhenFirst)
        : out_(out), source_(source), readWhenFirst_(readWhenFirst) {}
    void write(std::string_view bytes) override {
      if (out_.pieces.empty()) readWhenFirst_ = source_.delivered;
      out_.write(bytes);
    }

   private:
    Writes& out_;
    FakeFile& source_;
    std::size_t& readWhenFirst_;
  } watching(out, source, readWhenFirstWritten);
  HtmlRenderer html(watching, "t");
  EXPECT_EQ(showDisplayFile(source, html).outcome, ShowResult::Outcome::shown);
  EXPECT_EQ(out.text(), wholeFile(file, Form::html));
  // Read once to find the screen's start, then again: the first write comes early in the second.
  EXPECT_LT(readWhenFirstWritten, file.size() + file.size() / 8);
  EXPECT_GT(out.pieces.size(), 50u);
  for (const std::string& written : out.pieces) EXPECT_LE(written.size(), std::size_t{80} << 10);
}

// A file that cannot be read twice is held from its last @CLS@ on: an endless one, or one with
// more than the limit after a @CLS@ (or its start), is refused soon after the limit with
// nothing written; a long one whose @CLS@s come within the limit of each other is shown.
TEST(DisplayStream, WhatCannotBeReadTwiceIsHeldUpToTheLimit) {
  for (const char byte : {'\0', 'x', '\n', '@'}) {
    EndlessFile endless(byte);
    ShowResult result;
    EXPECT_EQ(streamed(endless, Form::plain, &result), "");
    EXPECT_EQ(result.outcome, ShowResult::Outcome::tooMuchToHold);
    EXPECT_LT(endless.delivered, kHoldLimit + (std::size_t{1} << 20));
  }
  const std::string tooMuch = std::string(kHoldLimit + 1, 'a');
  FakeFile held(tooMuch, 65536, false);
  ShowResult result;
  EXPECT_EQ(streamed(held, Form::plain, &result), "");
  EXPECT_EQ(result.outcome, ShowResult::Outcome::tooMuchToHold);

  const std::string below(kHoldLimit - 10, 'a');
  const std::string lateClear = below + "@CLS@" + below + "@CLS@last\r\n";
  FakeFile late(lateClear, 65536, false);
  EXPECT_EQ(streamed(late, Form::plain, &result), "last\n");
  EXPECT_EQ(result.outcome, ShowResult::Outcome::shown);
  FakeFile atLimit(std::string(kHoldLimit, 'b'), 65536, false);
  EXPECT_EQ(streamed(atLimit, Form::plain, &result).size(), kHoldLimit + (kHoldLimit + 79) / 80);
  EXPECT_EQ(result.outcome, ShowResult::Outcome::shown);
}

// A failed read is told with its host error; a failed write stops the reading.
TEST(DisplayStream, FailedReadsAndWrites) {
  for (const bool rereadable : {true, false}) {
    FakeFile source(std::string(200000, 'r'), 4096, rereadable);
    source.failAfter = 100000;
    ShowResult result;
    streamed(source, Form::plain, &result);
    EXPECT_EQ(result.outcome, ShowResult::Outcome::readFailed);
    EXPECT_EQ(result.error, HostError::ioError);
  }
  std::string file;
  while (file.size() < (std::size_t{8} << 20)) file += std::string(79, 'w') + "\r\n";
  FakeFile source(file, 65536, true);
  Writes out;
  out.failFrom = 1;
  PlainTextRenderer plain(out);
  EXPECT_EQ(showDisplayFile(source, plain).outcome, ShowResult::Outcome::writeFailed);
  EXPECT_EQ(out.pieces.size(), 1u);
  EXPECT_EQ(out.writesAfterFailure, 0u) << "nothing more is written once a write has failed";
  EXPECT_LT(source.delivered, file.size() + file.size() / 4) << "the second reading stops early";
}

}  // namespace
}  // namespace jxkvsx
