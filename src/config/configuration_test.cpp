/*
 * Runs readConfiguration on configuration bytes held in an in-memory file system and checks what
 * it stores and how it ends. The table-driven tests pass each case's bytes to readFrom, which
 * builds a fresh file system and TextFile, so no state carries over between cases. The returned
 * Outcome gathers the result, any error number and whether the file stayed open. The missing-file
 * test calls readConfiguration itself, as readFrom always adds the file.
 */
#include "config/configuration.h"

#include <gtest/gtest.h>

#include "base/run_error.h"
#include "testing/fakes.h"

namespace jxkvsx {
namespace {

using testing::MemoryFileSystem;

struct Outcome {
  ConfigStatus status = ConfigStatus::complete;
  AnalyzerConfig config;
  // 0 when no RunError was raised; otherwise status is still its default and says nothing about
  // the read.
  int error = 0;
  bool leftOpen = false;
};

Outcome readFrom(const std::string& bytes) {
  MemoryFileSystem files;
  files.addFile("/bbs/jxkvsx.cfg", bytes);
  files.setWorkingDirectory("/bbs");
  TextFile file(files, testing::fakeDrives());
  Outcome outcome;
  try {
    outcome.status = readConfiguration(file, outcome.config);
  } catch (const RunError& error) {
    outcome.error = error.number();
  }
  // Taken while the TextFile still exists, after a failure as well as after a normal return.
  outcome.leftOpen = file.isOpen();
  return outcome;
}

// A tab is not a blank here: the second line loses the blanks outside its tabs but keeps both
// tabs.
TEST(Configuration, PathsAreTrimmedOnlyOfBlanks) {
  const Outcome o = readFrom("  C:\\BBS\\LOG.TXT  \r\n \tc:\\bbs\\report.bbs\t \r\n");
  ASSERT_EQ(o.error, 0);
  EXPECT_EQ(o.status, ConfigStatus::complete);
  EXPECT_FALSE(o.leftOpen);
  EXPECT_EQ(o.config.logPath, "C:\\BBS\\LOG.TXT");
  EXPECT_EQ(o.config.reportPath, "\tc:\\bbs\\report.bbs\t");
  EXPECT_EQ(o.config.searchesDefined, 0);
}

TEST(Configuration, SearchesAreCleaned) {
  struct Case {
    const char* name;
    std::string label;
    std::string text;
    std::string cleanLabel;
    std::string cleanText;
  };
  // Search text is trimmed before it is cut to 10 bytes: "abcdefghi jk" has 12, loses "jk" and
  // keeps the blank as its tenth byte. Labels are cut but not trimmed: 3 leading blanks and the
  // next 20 bytes fill the 23 allowed, so "ok" goes.
  const Case cases[] = {
      {"inner blank stays", "Games", "  abc def  ", "Games", "ABC DEF"},
      {"cut after trimming", "L", "abcdefghi jk", "L", "ABCDEFGHI "},
      {"cut to ten", "L", "download all", "L", "DOWNLOAD A"},
      {"tab stays", "L", "\tdoor", "L", "\tDOOR"},
      {"code page letters keep their case", "L", "\x82t\x82", "L", "\x82T\x82"},
      {"empty text", "L", "", "L", ""},
      {"blanks only", "L", "    ", "L", ""},
      {"label of 30 bytes", std::string(30, 'x'), "a", std::string(23, 'x'), "A"},
      {"label's leading blanks count", "   Game door over here ok", "a", "   Game door over here ",
       "A"},
      {"label kept as written", " Mixed Case\t", "a", " Mixed Case\t", "A"},
  };
  for (const Case& c : cases) {
    const Outcome o = readFrom("LOG\r\nREP\r\n" + c.label + "\r\n" + c.text + "\r\n");
    ASSERT_EQ(o.error, 0) << "case " << c.name;
    EXPECT_EQ(o.config.searchesDefined, 1) << "case " << c.name;
    const UserSearch& s = o.config.searches[0];
    EXPECT_EQ(s.label, c.cleanLabel) << "case " << c.name;
    EXPECT_EQ(s.searchText, c.cleanText) << "case " << c.name;
    // The length is that of the cleaned text: 10 after a cut, 0 for blanks only.
    EXPECT_EQ(s.searchLength, static_cast<int>(c.cleanText.size())) << "case " << c.name;
  }
}

TEST(Configuration, HowTheFileEnds) {
  struct Case {
    const char* name;
    std::string bytes;
    int error;
    ConfigStatus status;
    int searches;
  };
  // Only a CR ends a line, so "LOG\nREP\n" is a single line and reading the report path fails with
  // inputPastEnd. An empty third line still counts as a label, so its search text is missing,
  // while an empty fourth line is a valid empty text. Ctrl-Z ends the file even with bytes after
  // it.
  const Case cases[] = {
      {"empty", "", err::inputPastEnd, ConfigStatus::complete, 0},
      {"one line", "LOG\r\n", err::inputPastEnd, ConfigStatus::complete, 0},
      {"LF line ends", "LOG\nREP\n", err::inputPastEnd, ConfigStatus::complete, 0},
      {"two lines", "LOG\r\nREP\r\n", 0, ConfigStatus::complete, 0},
      {"two lines, no end", "LOG\r\nREP", 0, ConfigStatus::complete, 0},
      {"two lines and an empty one", "LOG\r\nREP\r\n\r\n", 0, ConfigStatus::searchTextMissing, 0},
      {"label, empty text", "LOG\r\nREP\r\nL\r\n\r\n", 0, ConfigStatus::complete, 1},
      {"four lines", "L\r\nR\r\na\r\nb\r\n", 0, ConfigStatus::complete, 1},
      {"five lines", "L\r\nR\r\na\r\nb\r\nc\r\n", 0, ConfigStatus::searchTextMissing, 1},
      {"six lines", "L\r\nR\r\na\r\nb\r\nc\r\nd\r\n", 0, ConfigStatus::complete, 2},
      {"seven lines", "L\r\nR\r\na\r\nb\r\nc\r\nd\r\ne\r\n", 0, ConfigStatus::searchTextMissing, 2},
      {"eight lines", "L\r\nR\r\na\r\nb\r\nc\r\nd\r\ne\r\nf\r\n", 0, ConfigStatus::complete, 3},
      {"ten lines", "L\r\nR\r\na\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh\r\n", 0, ConfigStatus::complete,
       3},
      {"Ctrl-Z after line two",
       "L\r\nR\r\n\x1a"
       "a\r\nb\r\n",
       0, ConfigStatus::complete, 0},
  };
  for (const Case& c : cases) {
    const Outcome o = readFrom(c.bytes);
    EXPECT_EQ(o.error, c.error) << "case " << c.name;
    // A read that raised has no status to compare.
    if (c.error != 0) continue;
    EXPECT_EQ(o.status, c.status) << "case " << c.name;
    EXPECT_EQ(o.leftOpen, c.status == ConfigStatus::searchTextMissing) << "case " << c.name;
    if (c.status == ConfigStatus::complete) {
      EXPECT_EQ(o.config.searchesDefined, c.searches) << "case " << c.name;
    }
  }
  // Lines seven and eight make the third and last search; "g" and "h" are never read.
  const Outcome ten = readFrom("L\r\nR\r\na\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh\r\n");
  EXPECT_EQ(ten.config.searches[2].label, "e");
  EXPECT_EQ(ten.config.searches[2].searchText, "F");
}

// Notepad's "UTF-8 with BOM" puts EF BB BF first: the file reads as it would without them.
TEST(Configuration, AUtf8ByteOrderMarkAtTheStartIsSkipped) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  // With nothing after the mark, the plain file fails on its first line and the marked one on its
  // second, yet both give inputPastEnd and an empty log path.
  const Case cases[] = {
      {"paths and a search", "  LOG.TXT\r\nREP.BBS\r\nL\r\ntext\r\n"},
      {"an empty first line", "\r\nREP.BBS\r\n"},
      {"nothing after it", ""},
      {"a label without its text", "LOG\r\nREP\r\nL\r\n"},
  };
  for (const Case& c : cases) {
    const Outcome plain = readFrom(c.bytes);
    const Outcome marked = readFrom("\xEF\xBB\xBF" + c.bytes);
    EXPECT_EQ(marked.error, plain.error) << "case " << c.name;
    EXPECT_EQ(marked.status, plain.status) << "case " << c.name;
    EXPECT_EQ(marked.config.logPath, plain.config.logPath) << "case " << c.name;
    EXPECT_EQ(marked.config.reportPath, plain.config.reportPath) << "case " << c.name;
    EXPECT_EQ(marked.config.searchesDefined, plain.config.searchesDefined) << "case " << c.name;
  }
  // The mark goes before the trimming, so the blanks behind it become leading blanks and are
  // trimmed too.
  EXPECT_EQ(readFrom("\xEF\xBB\xBF  LOG.TXT\r\nR\r\n").config.logPath, "LOG.TXT");
  // Only at the start of the file: elsewhere the bytes are the path's, for the naming rules.
  EXPECT_EQ(readFrom("L\r\n\xEF\xBB\xBFR\r\n").config.reportPath, "\xEF\xBB\xBFR");
  // One mark is removed, not a run of them: the second stays in the path.
  EXPECT_EQ(readFrom("\xEF\xBB\xBF\xEF\xBB\xBFL\r\nR\r\n").config.logPath, "\xEF\xBB\xBFL");
}

TEST(Configuration, MissingFileIs53) {
  MemoryFileSystem files;
  files.setWorkingDirectory("/");
  TextFile file(files, testing::fakeDrives());
  AnalyzerConfig config;
  try {
    readConfiguration(file, config);
    // Reached only when nothing was raised; an exception of another type would pass the handler
    // below and fail the test as well.
    FAIL() << "read a missing file";
  } catch (const RunError& error) {
    EXPECT_EQ(error.number(), err::fileNotFound);
  }
}

}  // namespace
}  // namespace jxkvsx
