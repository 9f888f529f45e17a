#include "report/report_writer.h"

#include <cstddef>
#include <string>

#include "report/number_text.h"
#include "report/report_figures.h"

namespace jxkvsx {

const std::string_view kReportNotice =
    "Caller statistics for the sysop of this board - free to use and share.";

namespace {

// Code page 437 box-drawing bytes.
constexpr char kDoubleTopLeft = '\xC9';
constexpr char kDoubleHorizontal = '\xCD';
constexpr char kDoubleTopRight = '\xBB';
constexpr char kDoubleVertical = '\xBA';
constexpr char kDoubleBottomLeft = '\xC8';
constexpr char kDoubleBottomRight = '\xBC';
constexpr char kSingleHorizontal = '\xC4';

constexpr std::string_view kTitle = "J X   Kelvarionstatix  v1.0";
constexpr std::size_t kSearchLabelColumns = 25;

enum class Figure : std::uint8_t {
  none,
  percentOfLogons,
  perLogon,
  percentOfFiles,
  percentOfMessages
};

struct ReportRow {
  std::string_view label;
  EventId event;
  Figure figure;
  bool endsGroup;
};

constexpr ReportRow kRows[] = {
    {"@0F@  Remote logons            ", EventId::remoteLogon, Figure::none, false},
    {"  Local Logons             ", EventId::localLogon, Figure::none, false},
    {"  Normal logoffs           ", EventId::normalLogoff, Figure::percentOfLogons, false},
    {"  Fast Login used          ", EventId::fastLogin, Figure::percentOfLogons, false},
    {"  BBS ERRORs               ", EventId::bbsError, Figure::none, true},
    {"@0E@  Bulletin(s) read         ", EventId::bulletinRead, Figure::perLogon, false},
    {"  Newsletter read          ", EventId::newsletterRead, Figure::perLogon, false},
    {"  Sysop paged              ", EventId::sysopPaged, Figure::perLogon, false},
    {"  Doors entered            ", EventId::doorEntered, Figure::perLogon, false},
    {"  Menu Hooks used          ", EventId::menuHook, Figure::perLogon, true},
    {"@0A@  Total Downloads          ", EventId::download, Figure::percentOfFiles, false},
    {"  Listed Files in area     ", EventId::filesListed, Figure::percentOfFiles, false},
    {"  Compressed File viewed   ", EventId::compressedViewed, Figure::percentOfFiles, false},
    {"  Listed New Files         ", EventId::newFilesListed, Figure::percentOfFiles, true},
    {"@0B@  Read new Personal mail   ", EventId::personalMailRead, Figure::percentOfMessages,
     false},
    {"  Message left             ", EventId::messageLeft, Figure::percentOfMessages, false},
    {"  Read Messages            ", EventId::messagesRead, Figure::percentOfMessages, false},
    {"  TOMCAT mail sent/rec     ", EventId::tomcatMail, Figure::percentOfMessages, false},
    {"  Searched messages        ", EventId::messagesSearched, Figure::percentOfMessages, true},
};

constexpr std::string_view kPerLogonSuffix = " per logon)";

std::string_view suffixOf(Figure figure) {
  switch (figure) {
    case Figure::percentOfLogons:
      return "%)";
    case Figure::perLogon:
      return kPerLogonSuffix;
    case Figure::percentOfFiles:
      return "% of file-related activity)";
    case Figure::percentOfMessages:
      return "% message-related activity)";
    case Figure::none:
      break;
  }
  return "";
}

float figureOf(Figure figure, std::int16_t count, const ReportTotals& totals) {
  switch (figure) {
    case Figure::percentOfLogons:
      return percentFigure(count, totals.logonTotal);
    case Figure::perLogon:
      return perLogonFigure(count, totals.logonTotal);
    case Figure::percentOfFiles:
      return percentFigure(count, totals.fileActivityTotal);
    case Figure::percentOfMessages:
      return percentFigure(count, totals.messageActivityTotal);
    case Figure::none:
      break;
  }
  return 0.0f;
}

std::string repeated(std::size_t times, char byte) {
  return std::string(times, byte);
}

std::string blanks(long count) {
  return std::string(static_cast<std::size_t>(count > 0 ? count : 0), ' ');
}

void writeLine(TextFile& file, std::string_view bytes) {
  file.putText(bytes);
  file.putLineEnd();
}

void writeHeader(TextFile& file, Clock& clock) {
  const std::string frameColour = "@1F@";
  const std::string side(1, kDoubleVertical);
  writeLine(file, "@CLS@" + frameColour + kDoubleTopLeft + repeated(77, kDoubleHorizontal) +
                      kDoubleTopRight);
  writeLine(file, frameColour + side + blanks(77) + side);
  writeLine(file, frameColour + side + "@1E@" + blanks(25) + std::string(kTitle) + blanks(25) +
                      frameColour + side);
  writeLine(file, frameColour + side + "@1E@" + blanks(4) + std::string(kReportNotice) + blanks(3) +
                      frameColour + side);
  writeLine(file, side + blanks(4) + "@10@" + repeated(70, kSingleHorizontal) + blanks(3) +
                      frameColour + side);
  // Date and time come from one reading, taken as this line is built.
  const ClockReading reading = clock.now();
  const std::string dateLine = "Log processed " + dateText(reading) + " at " + timeText(reading);
  const long length = static_cast<long>(dateLine.size());
  const long half = length / 2;
  writeLine(file, side + blanks(38 - half) + "@17@" + dateLine + blanks(half - length + 39) +
                      frameColour + side);
  writeLine(file, side + blanks(77) + side);
  writeLine(file, kDoubleBottomLeft + repeated(77, kDoubleHorizontal) + kDoubleBottomRight);
}

// The figure is computed only once "(" is in the file, so a zero total leaves the row open
// right after it.
template <class ComputeFigure>
void writeFigure(TextFile& file, std::int16_t count, std::string_view suffix,
                 ComputeFigure computeFigure) {
  file.putText(countSpacing(count));
  file.putText("(");
  file.putText(realItem(computeFigure()));
  file.putText(suffix);
}

void writeRow(TextFile& file, const ReportRow& row, const EventCounters& counters,
              const ReportTotals& totals) {
  const std::int16_t count = counters[row.event];
  file.putText(row.label);
  file.putText(integerItem(count));
  if (row.figure != Figure::none) {
    writeFigure(file, count, suffixOf(row.figure),
                [&] { return figureOf(row.figure, count, totals); });
  }
  file.putLineEnd();
}

void writeSearchRow(TextFile& file, std::size_t index, const UserSearch& search, std::int16_t count,
                    const ReportTotals& totals) {
  file.putText(index == 0 ? "@09@  " : "  ");
  file.putText(search.label);
  file.putText(
      blanks(static_cast<long>(kSearchLabelColumns) - static_cast<long>(search.label.size())));
  file.putText(integerItem(count));
  writeFigure(file, count, kPerLogonSuffix,
              [&] { return perLogonFigure(count, totals.logonTotal); });
  file.putLineEnd();
}

}  // namespace

void writeReportLines(TextFile& file, const std::array<UserSearch, kUserSearches>& searches,
                      std::int16_t searchesDefined, const EventCounters& counters,
                      const ReportTotals& totals, Clock& clock) {
  writeHeader(file, clock);
  file.putLineEnd();
  for (const ReportRow& row : kRows) {
    writeRow(file, row, counters, totals);
    if (row.endsGroup) file.putLineEnd();
  }
  // The rows stop at the first search without a label, and the closing rule needs all three.
  std::size_t shown = 0;
  while (shown < kUserSearches && static_cast<long>(shown) < searchesDefined &&
         !searches[shown].label.empty()) {
    writeSearchRow(file, shown, searches[shown], counters.searchCount[shown], totals);
    ++shown;
  }
  if (shown == kUserSearches) {
    file.putLineEnd();
    writeLine(file, "@1F@" + repeated(79, kSingleHorizontal) + "@0F@");
    file.putLineEnd();
  }
}

void writeReport(TextFile& file, std::string_view reportPath,
                 const std::array<UserSearch, kUserSearches>& searches,
                 std::int16_t searchesDefined, const EventCounters& counters, Clock& clock,
                 std::span<const FileIdentity> inputs) {
  file.openForOutput(reportPath, inputs);
  writeReportLines(file, searches, searchesDefined, counters, computeTotals(counters), clock);
  file.close();
}

}  // namespace jxkvsx
