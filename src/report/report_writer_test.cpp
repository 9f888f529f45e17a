/*
 * Each expected report is spelled out byte by byte and compared with what writeReport leaves in an
 * in-memory file system. The pieces build on each other: expectedHeader feeds expectedBody, whose
 * figures follow from the counts in chosenCounts, and the search rows and closing rule are
 * appended by the tests that need them. Most tests go through writeWith, which returns the file's
 * bytes together with the number of a RunError. A test that changes counts must patch the matching
 * lines by index, so the order of the rows in expectedBody matters to several tests.
 */
#include "report/report_writer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "base/run_error.h"
#include "testing/fakes.h"

namespace jxkvsx {
namespace {

using testing::MemoryFileSystem;

// The configuration writes to this path and the tests read the result back from it, so both sides
// must use the same constant.
constexpr const char* kReportPath = "/REPORT.BBS";

std::string times(std::size_t count, char byte) {
  return std::string(count, byte);
}

// Every line gets a line end, the last one included, so an unfinished row can't be expressed here
// and has to be compared separately.
std::string joinLines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// Only text closed by a CR LF pair counts as a line: "a\r\nb" gives just "a". A row left open by
// an error is dropped, which is why the tests also compare raw bytes.
std::vector<std::string> splitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(bytes.substr(start, end - start));
  }
  return lines;
}

// The header box for a report made at 09:07:03 on 5 January 2001.
std::vector<std::string> expectedHeader() {
  return {
      "@CLS@@1F@\xC9" + times(77, '\xCD') + "\xBB",
      "@1F@\xBA" + times(77, ' ') + "\xBA",
      "@1F@\xBA@1E@" + times(25, ' ') + "J X   Kelvarionstatix  v1.0" + times(25, ' ') + "@1F@\xBA",
      "@1F@\xBA@1E@    " + std::string(kReportNotice) + "   @1F@\xBA",
      "\xBA    @10@" + times(70, '\xC4') + "   @1F@\xBA",
      "\xBA" + times(20, ' ') + "@17@Log processed 01-05-2001 at 09:07:03" + times(21, ' ') +
          "@1F@\xBA",
      "\xBA" + times(77, ' ') + "\xBA",
      "\xC8" + times(77, '\xCD') + "\xBC",
  };
}

// 40 logons, 100 file actions and 7 message actions; the counts exercise every width of
// count and the quotient rounding (53 of 100 is 52).
EventCounters chosenCounts() {
  // The three totals are sums over these events: 30 + 10 logons, 53 + 29 + 8 + 10 file actions and
  // 1 + 2 + 3 + 0 + 1 message actions. Changing one of these counts shifts every figure of its
  // group in expectedBody, and a changed logon count also shifts the per-logon figures.
  EventCounters c;
  c[EventId::remoteLogon] = 30;
  c[EventId::localLogon] = 10;
  c[EventId::normalLogoff] = 12;
  c[EventId::fastLogin] = 3;
  c[EventId::bbsError] = 0;
  c[EventId::bulletinRead] = 25;
  c[EventId::newsletterRead] = 123;
  c[EventId::sysopPaged] = 1;
  c[EventId::doorEntered] = 12345;
  c[EventId::menuHook] = 40;
  c[EventId::download] = 53;
  c[EventId::filesListed] = 29;
  c[EventId::compressedViewed] = 8;
  c[EventId::newFilesListed] = 10;
  c[EventId::personalMailRead] = 1;
  c[EventId::messageLeft] = 2;
  c[EventId::messagesRead] = 3;
  c[EventId::tomcatMail] = 0;
  c[EventId::messagesSearched] = 1;
  // The last count is the largest a 16-bit signed integer holds; over 40 logons it gives 819.175,
  // shown as 819.17.
  c.searchCount = {3, 0, 32767};
  return c;
}

// The header, the empty line and the four groups of chosenCounts(), each with its empty line.
std::vector<std::string> expectedBody() {
  // The eight header lines have indexes 0 to 7 and the empty line after them 8. The two logon rows
  // are at 9 and 10, and "Normal logoffs", the first row with a figure, is at 11. Tests that patch
  // or cut the lines rely on these positions.
  std::vector<std::string> lines = expectedHeader();
  // Each row is its label and its figures, written as two literals.
  // NOLINTBEGIN(bugprone-suspicious-missing-comma)
  const std::vector<std::string> rows = {
      "",
      "@0F@  Remote logons            "
      " 30 ",
      "  Local Logons             "
      " 10 ",
      "  Normal logoffs           "
      " 12      ( 30 %)",
      "  Fast Login used          "
      " 3       ( 7 %)",
      "  BBS ERRORs               "
      " 0 ",
      "",
      "@0E@  Bulletin(s) read         "
      " 25      ( .62  per logon)",
      "  Newsletter read          "
      " 123     ( 3.07  per logon)",
      "  Sysop paged              "
      " 1       ( .02  per logon)",
      "  Doors entered            "
      " 12345   ( 308.62  per logon)",
      "  Menu Hooks used          "
      " 40      ( 1  per logon)",
      "",
      "@0A@  Total Downloads          "
      " 53      ( 52 % of file-related activity)",
      "  Listed Files in area     "
      " 29      ( 29 % of file-related activity)",
      "  Compressed File viewed   "
      " 8       ( 8 % of file-related activity)",
      "  Listed New Files         "
      " 10      ( 10 % of file-related activity)",
      "",
      "@0B@  Read new Personal mail   "
      " 1       ( 14 % message-related activity)",
      "  Message left             "
      " 2       ( 28 % message-related activity)",
      "  Read Messages            "
      " 3       ( 42 % message-related activity)",
      "  TOMCAT mail sent/rec     "
      " 0       ( 0 % message-related activity)",
      "  Searched messages        "
      " 1       ( 14 % message-related activity)",
      "",
  };
  // NOLINTEND(bugprone-suspicious-missing-comma)
  lines.insert(lines.end(), rows.begin(), rows.end());
  return lines;
}

// Labels of 9, 23 and 1 characters are each filled up to 25 columns, so the counts line up with
// those of the event rows. Only the first row carries the colour code. With 40 logons, 3 hits give
// .075, shown as .07.
std::vector<std::string> searchRows() {
  return {
      "@09@  Game door" + times(16, ' ') + " 3       ( .07  per logon)",
      "  ABCDEFGHIJKLMNOPQRSTUVW" + times(2, ' ') + " 0       ( 0  per logon)",
      "  X" + times(24, ' ') + " 32767   ( 819.17  per logon)",
  };
}
// Unlike the header lines this rule has no sides, so the line character itself fills all 79
// columns.
std::string closingRule() {
  return "@1F@" + times(79, '\xC4') + "@0F@";
}

// A search with an empty label still gets a text and a matching length of 6, so the label is the
// only thing that can make the report stop at it.
std::array<UserSearch, kUserSearches> searchesLabelled(const std::string& first,
                                                       const std::string& second,
                                                       const std::string& third) {
  std::array<UserSearch, kUserSearches> searches;
  searches[0].label = first;
  searches[1].label = second;
  searches[2].label = third;
  for (UserSearch& search : searches) {
    search.searchText = "SEARCH";
    search.searchLength = 6;
  }
  return searches;
}

// The labels must stay the ones spelled out in searchRows, which has their padding worked out by
// hand.
std::array<UserSearch, kUserSearches> threeSearches() {
  return searchesLabelled("Game door", "ABCDEFGHIJKLMNOPQRSTUVW", "X");
}

// The configuration of a run with these searches that writes its report to kReportPath.
AnalyzerConfig configWith(const std::array<UserSearch, kUserSearches>& searches,
                          std::int16_t searchesDefined) {
  // No log path is set here, although writeReport hands the configuration's log path to
  // openForOutput as one of the input paths.
  AnalyzerConfig config;
  config.reportPath = kReportPath;
  config.searches = searches;
  config.searchesDefined = searchesDefined;
  return config;
}

// Writes a report into an in-memory file system; a RunError is kept, and the file is then
// closed as the end of a run would close it.
// The date and time of the expected reports' date line.
constexpr ClockReading kReportTime{2001, 1, 5, 9, 7, 3, 0};

// An error of 0 means that no RunError was raised; the bytes are filled in either way.
struct Written {
  std::string bytes;
  int error = 0;
};

// Each call starts with a new file system, so no report exists beforehand, and passes no input
// identities. Errors other than RunError are not caught and fail the test.
Written writeWith(const EventCounters& counters,
                  const std::array<UserSearch, kUserSearches>& searches,
                  std::int16_t searchesDefined, ClockReading at = kReportTime) {
  MemoryFileSystem files;
  TextFile file(files, testing::fakeDrives());
  Written written;
  try {
    writeReport(file, configWith(searches, searchesDefined), counters, at, {});
    EXPECT_FALSE(file.isOpen()) << "the report closes its file";
  } catch (const RunError& error) {
    written.error = error.number();
    file.closeAllFiles();
  }
  // Read after both outcomes, so that the part of a report written before an error can be checked
  // too.
  written.bytes = files.contents(kReportPath);
  return written;
}

TEST(ReportWriter, NoticeIsSeventyPlainCharacters) {
  // The writer derives the width of the rule and the trailing blanks from this size, while
  // expectedHeader has 70 and 3 written out, so another length breaks the header tests as well.
  EXPECT_EQ(kReportNotice.size(), 70u);
  for (char byte : kReportNotice) {
    // A byte above 0x7F fails whether char is signed or not: it is either negative, so below the
    // blank, or larger than the tilde.
    EXPECT_TRUE(byte >= ' ' && byte <= '~') << "byte " << static_cast<int>(byte);
  }
}

TEST(ReportWriter, WholeReportWithThreeSearches) {
  const Written written = writeWith(chosenCounts(), threeSearches(), 3);
  ASSERT_EQ(written.error, 0);
  std::vector<std::string> expected = expectedBody();
  for (const std::string& row : searchRows()) expected.push_back(row);
  // The closing rule stands between two empty lines, and it comes only when all three searches
  // have been shown.
  expected.insert(expected.end(), {"", closingRule(), ""});
  // 32 lines of header and body, 3 search rows, and 3 for the rule with its empty lines.
  ASSERT_EQ(expected.size(), 38u);
  EXPECT_EQ(written.bytes, joinLines(expected));
  // The comparison before this one is the strict one, since it also sees bytes after the last line
  // end; this one makes a failure readable by line.
  EXPECT_EQ(splitLines(written.bytes), expected) << "line by line";
}

// Without searches the file ends with the empty line that closes the last group, and there is no
// closing rule.
TEST(ReportWriter, WholeReportWithoutSearches) {
  const Written written = writeWith(chosenCounts(), {}, 0);
  ASSERT_EQ(written.error, 0);
  const std::vector<std::string> expected = expectedBody();
  ASSERT_EQ(expected.size(), 32u);
  EXPECT_EQ(written.bytes, joinLines(expected));
}

TEST(ReportWriter, HeaderLinesHaveTheirByteCounts) {
  const std::vector<std::string> lines = splitLines(writeWith(chosenCounts(), {}, 0).bytes);
  // A plain line is 79 bytes and each colour code adds 4. The first line is 79 + 4 + 5 for
  // "@CLS@", the title and notice lines have three codes and so 91, and the rule and date lines
  // have two and so 87.
  const std::size_t sizes[] = {88, 83, 91, 91, 87, 87, 79, 79};
  ASSERT_GE(lines.size(), std::size(sizes));
  for (std::size_t i = 0; i < std::size(sizes); ++i) {
    EXPECT_EQ(lines[i].size(), sizes[i]) << "case header line " << i + 1;
  }
}

// Two limits end the rows, the number of searches defined and the first empty label, whichever
// comes first. A labelled third search is therefore left out when only two are defined, and also
// when the second has no label. In both cases the closing rule is left out as well.
TEST(ReportWriter, SearchRowsStopAtTheFirstMissingLabel) {
  struct Case {
    const char* name;
    std::array<UserSearch, kUserSearches> searches;
    std::int16_t defined;
    std::vector<std::string> tail;  // the lines after row 19's empty line
  };
  const Case cases[] = {
      {"none defined", threeSearches(), 0, {}},
      {"only the first", searchesLabelled("Game door", "", ""), 1, {searchRows()[0]}},
      {"first two defined", threeSearches(), 2, {searchRows()[0], searchRows()[1]}},
      {"second label empty before a labelled third",
       searchesLabelled("Game door", "", "X"),
       3,
       {searchRows()[0]}},
      {"first label empty", searchesLabelled("", "ABCDEFGHIJKLMNOPQRSTUVW", "X"), 3, {}},
      {"all three",
       threeSearches(),
       3,
       {searchRows()[0], searchRows()[1], searchRows()[2], "", closingRule(), ""}},
  };
  for (const Case& c : cases) {
    const Written written = writeWith(chosenCounts(), c.searches, c.defined);
    EXPECT_EQ(written.error, 0) << "case " << c.name;
    std::vector<std::string> expected = expectedBody();
    expected.insert(expected.end(), c.tail.begin(), c.tail.end());
    EXPECT_EQ(written.bytes, joinLines(expected)) << "case " << c.name;
  }
}

TEST(ReportWriter, CountsKeepTheFigureColumn) {
  struct Case {
    std::int16_t normalLogoff;
    std::int16_t logons;
    std::string line;
  };
  // Fractions are cut in these cases, not rounded to the nearest: 123 of 400 is 30.75 and shows
  // 30, 12345 of 32767 is about 37.7 and shows 37. A share may exceed 100, as 3 of 2 does.
  const Case cases[] = {
      {0, 40,
       "  Normal logoffs           "
       " 0       ( 0 %)"},
      {123, 400,
       "  Normal logoffs           "
       " 123     ( 30 %)"},
      {12345, 32767,
       "  Normal logoffs           "
       " 12345   ( 37 %)"},
      {3, 2,
       "  Normal logoffs           "
       " 3       ( 150 %)"},
  };
  for (const Case& c : cases) {
    EventCounters counters = chosenCounts();
    counters[EventId::remoteLogon] = c.logons;
    // With no local logons the total is exactly the case's number, and it stays within 32767 in
    // the largest case.
    counters[EventId::localLogon] = 0;
    counters[EventId::normalLogoff] = c.normalLogoff;
    const Written written = writeWith(counters, {}, 0);
    const std::vector<std::string> lines = splitLines(written.bytes);
    ASSERT_GT(lines.size(), 11u) << "case " << c.normalLogoff;
    EXPECT_EQ(lines[11], c.line) << "case " << c.normalLogoff;
    // The indent takes 2 columns, the label 25 and the count with its spacing 9, so the bracket is
    // at offset 36 however many digits the count has.
    EXPECT_EQ(lines[11].find('('), 36u) << "case " << c.normalLogoff;
  }
}

// A row's label, count and bracket are written before its figure is computed, so the error leaves
// them in the file. A non-zero count over a zero total raises division by zero, while zero over
// zero raises overflow.
TEST(ReportWriter, ZeroTotalEndsTheFileAfterTheOpeningBracket) {
  struct Case {
    const char* name;
    std::vector<EventId> zeroed;
    std::int16_t error;
    // The number of lines before the open row, which is also that row's index in expectedBody: 11
    // for the first logon figure, 21 for the first file row and 26 for the first message row.
    std::size_t completeLines;
    std::string partialRow;
  };
  const std::string noRemote =
      "@0F@  Remote logons            "
      " 0 ";
  const std::string noLocal =
      "  Local Logons             "
      " 0 ";
  const Case cases[] = {
      {"no logons, some logoffs",
       {EventId::remoteLogon, EventId::localLogon},
       err::divisionByZero,
       11,
       "  Normal logoffs           "
       " 12      ("},
      {"no logons, no logoffs",
       {EventId::remoteLogon, EventId::localLogon, EventId::normalLogoff},
       err::overflow,
       11,
       "  Normal logoffs           "
       " 0       ("},
      {"no file activity",
       {EventId::download, EventId::filesListed, EventId::compressedViewed,
        EventId::newFilesListed},
       err::overflow,
       21,
       "@0A@  Total Downloads          "
       " 0       ("},
      {"no message activity",
       {EventId::personalMailRead, EventId::messageLeft, EventId::messagesRead, EventId::tomcatMail,
        EventId::messagesSearched},
       err::overflow,
       26,
       "@0B@  Read new Personal mail   "
       " 0       ("},
  };
  for (const Case& c : cases) {
    EventCounters counters = chosenCounts();
    for (EventId id : c.zeroed) counters[id] = 0;
    const Written written = writeWith(counters, threeSearches(), 3);
    EXPECT_EQ(written.error, c.error) << "case " << c.name;
    std::vector<std::string> before = expectedBody();
    before.resize(c.completeLines);
    // The logon rows have no figure, so a zero count there is written out normally and the report
    // goes on to the next row. Both indexes survive the cut above, since at least 11 lines are
    // kept.
    if (counters[EventId::remoteLogon] == 0) before[9] = noRemote;
    if (counters[EventId::localLogon] == 0) before[10] = noLocal;
    const std::string complete = joinLines(before);
    // This has to stop the test on a short file, because substr throws when its start lies beyond
    // the end of the string.
    ASSERT_GE(written.bytes.size(), complete.size()) << "case " << c.name;
    EXPECT_EQ(written.bytes.substr(0, complete.size()), complete) << "case " << c.name;
    EXPECT_EQ(written.bytes.substr(complete.size()), c.partialRow) << "case " << c.name;
  }
}

TEST(ReportWriter, DateLineUsesOneRoundedReading) {
  struct Case {
    ClockReading at;
    std::string dateLine;
  };
  // A last field of 50 carries into the seconds and 49 does not. The carry at 23:59:59 gives
  // 24:00:00 and leaves the date on the old day.
  const Case cases[] = {
      {{2001, 1, 5, 9, 7, 3, 0}, "Log processed 01-05-2001 at 09:07:03"},
      {{1999, 12, 31, 23, 59, 59, 50}, "Log processed 12-31-1999 at 24:00:00"},
      {{2024, 10, 19, 17, 30, 45, 49}, "Log processed 10-19-2024 at 17:30:45"},
  };
  for (const Case& c : cases) {
    const Written written = writeWith(chosenCounts(), {}, 0, c.at);
    const std::vector<std::string> lines = splitLines(written.bytes);
    ASSERT_GT(lines.size(), 5u) << "case " << c.dateLine;
    // All the date lines here are 36 characters long, so the padding of 20 and 21 fits each of
    // them.
    EXPECT_EQ(lines[5], "\xBA" + times(20, ' ') + "@17@" + c.dateLine + times(21, ' ') + "@1F@\xBA")
        << "case " << c.dateLine;
  }
}

TEST(ReportWriter, ReplacesAnExistingReport) {
  MemoryFileSystem files;
  // The old content is longer than the new report, whose 32 lines have at most 91 bytes each, so a
  // file that was overwritten but not cut would show leftover bytes.
  files.addFile(kReportPath, std::string(5000, 'x'));
  TextFile file(files, testing::fakeDrives());
  writeReport(file, configWith({}, 0), chosenCounts(), kReportTime, {});
  EXPECT_EQ(files.contents(kReportPath), joinLines(expectedBody()));
}

TEST(ReportWriter, NeverReplacesAnInput) {
  MemoryFileSystem files;
  files.addFile("/BBS/LOG.TXT", "the log\r\n");
  // The report path is a link to the log, so the two names differ and only the identity of the
  // file behind them shows that they are the same.
  files.addLink(kReportPath, "/BBS/LOG.TXT");
  FileStatus log;
  // The identity is taken before the report is attempted, as a run would have it from opening its
  // log.
  ASSERT_EQ(files.status("/BBS/LOG.TXT", log), HostError::none);
  TextFile file(files, testing::fakeDrives());
  try {
    writeReport(file, configWith(threeSearches(), 3), chosenCounts(), kReportTime,
                std::span(&log.identity, 1));
    ADD_FAILURE() << "the log was replaced";
  } catch (const RunError& error) {
    EXPECT_EQ(error.number(), err::pathFileAccessError);
  }
  EXPECT_FALSE(file.isOpen());
  // The refusal must come before the file is opened for output, since opening would already have
  // emptied the log.
  EXPECT_EQ(files.contents("/BBS/LOG.TXT"), "the log\r\n");
}

}  // namespace
}  // namespace jxkvsx
