#include "report/report_writer.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

#include "report/number_text.h"
#include "report/report_figures.h"

namespace jxkvsx {

constexpr std::string_view kReportNotice =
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

// The header's frame and the closing rule span the report's 79 columns; inside the frame's two
// sides are 77.
constexpr std::size_t kReportWidth = 79;
constexpr std::size_t kFrameInnerWidth = kReportWidth - 2;
// The title is centred in the frame.
constexpr std::size_t kTitlePadding = (kFrameInnerWidth - kTitle.size()) / 2;
static_assert(kTitlePadding * 2 + kTitle.size() == kFrameInnerWidth,
              "the title needs the same padding on both sides");
// The notice sits 4 columns in, and the rule under it is exactly as wide as the notice.
constexpr std::size_t kNoticeIndent = 4;
constexpr std::size_t kRuleWidth = kReportNotice.size();
constexpr std::size_t kNoticeTrail = kFrameInnerWidth - kNoticeIndent - kRuleWidth;
// The date line is centred on this column inside the frame; an odd blank left over goes right.
constexpr std::size_t kDateCentre = kFrameInnerWidth / 2;

constexpr std::string_view kFrameColour = "@1F@";
constexpr std::string_view kTitleColour = "@1E@";
constexpr std::string_view kRuleColour = "@10@";
constexpr std::string_view kDateColour = "@17@";
constexpr std::string_view kSearchColour = "@09@";
constexpr std::string_view kAfterRuleColour = "@0F@";

// Every row, event or search, starts with its label in these columns after a two-blank indent,
// so that all counts start in one column.
constexpr std::string_view kLabelIndent = "  ";
constexpr std::size_t kLabelColumns = 25;

enum class Figure : std::uint8_t {
  none,
  percentOfLogons,
  perLogon,
  percentOfFiles,
  percentOfMessages
};

struct ReportRow {
  std::string_view colour;  // the display code that opens the row's group; empty for the rest
  std::string_view label;
  EventId event;
  Figure figure;
  bool endsGroup;
};

constexpr ReportRow kReportRows[] = {
    {"@0F@", "Remote logons", EventId::remoteLogon, Figure::none, false},
    {"", "Local Logons", EventId::localLogon, Figure::none, false},
    {"", "Normal logoffs", EventId::normalLogoff, Figure::percentOfLogons, false},
    {"", "Fast Login used", EventId::fastLogin, Figure::percentOfLogons, false},
    {"", "BBS ERRORs", EventId::bbsError, Figure::none, true},
    {"@0E@", "Bulletin(s) read", EventId::bulletinRead, Figure::perLogon, false},
    {"", "Newsletter read", EventId::newsletterRead, Figure::perLogon, false},
    {"", "Sysop paged", EventId::sysopPaged, Figure::perLogon, false},
    {"", "Doors entered", EventId::doorEntered, Figure::perLogon, false},
    {"", "Menu Hooks used", EventId::menuHook, Figure::perLogon, true},
    {"@0A@", "Total Downloads", EventId::download, Figure::percentOfFiles, false},
    {"", "Listed Files in area", EventId::filesListed, Figure::percentOfFiles, false},
    {"", "Compressed File viewed", EventId::compressedViewed, Figure::percentOfFiles, false},
    {"", "Listed New Files", EventId::newFilesListed, Figure::percentOfFiles, true},
    {"@0B@", "Read new Personal mail", EventId::personalMailRead, Figure::percentOfMessages, false},
    {"", "Message left", EventId::messageLeft, Figure::percentOfMessages, false},
    {"", "Read Messages", EventId::messagesRead, Figure::percentOfMessages, false},
    {"", "TOMCAT mail sent/rec", EventId::tomcatMail, Figure::percentOfMessages, false},
    {"", "Searched messages", EventId::messagesSearched, Figure::percentOfMessages, true},
};

// A new event without a row, or a row counted twice, stops the build here.
constexpr bool eachEventHasOneRow() {
  std::array<int, kEventKinds> rowsOfEvent{};
  for (const ReportRow& row : kReportRows) ++rowsOfEvent[static_cast<std::size_t>(row.event)];
  for (int rows : rowsOfEvent) {
    if (rows != 1) return false;
  }
  return true;
}
static_assert(std::size(kReportRows) == kEventKinds, "every event needs one report row");
static_assert(eachEventHasOneRow(), "every event needs exactly one report row");

// A colour opens a group exactly where the row before ended one, and the last row ends the
// last group; every label leaves its count in the count column.
constexpr bool rowsFormGroups() {
  bool groupEnded = true;
  for (const ReportRow& row : kReportRows) {
    if (row.colour.empty() == groupEnded) return false;
    if (row.label.size() > kLabelColumns) return false;
    groupEnded = row.endsGroup;
  }
  return groupEnded;
}
static_assert(rowsFormGroups(), "report groups open with a colour and close with an empty line");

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

std::string blanks(std::size_t count) {
  return std::string(count, ' ');
}

// The blanks that fill `columns` after `used` of them; none when nothing is left.
std::string padding(std::size_t columns, std::size_t used) {
  return blanks(columns > used ? columns - used : 0);
}

void writeLine(TextFile& file, std::string_view bytes) {
  file.putText(bytes);
  file.putLineEnd();
}

void writeHeader(TextFile& file, const ClockReading& reading) {
  const std::string frameColour(kFrameColour);
  const std::string side(1, kDoubleVertical);
  writeLine(file, "@CLS@" + frameColour + kDoubleTopLeft +
                      repeated(kFrameInnerWidth, kDoubleHorizontal) + kDoubleTopRight);
  writeLine(file, frameColour + side + blanks(kFrameInnerWidth) + side);
  writeLine(file, frameColour + side + std::string(kTitleColour) + blanks(kTitlePadding) +
                      std::string(kTitle) + blanks(kTitlePadding) + frameColour + side);
  writeLine(file, frameColour + side + std::string(kTitleColour) + blanks(kNoticeIndent) +
                      std::string(kReportNotice) + blanks(kNoticeTrail) + frameColour + side);
  writeLine(file, side + blanks(kNoticeIndent) + std::string(kRuleColour) +
                      repeated(kRuleWidth, kSingleHorizontal) + blanks(kNoticeTrail) + frameColour +
                      side);
  const std::string dateLine = "Log processed " + dateText(reading) + " at " + timeText(reading);
  const std::size_t half = dateLine.size() / 2;
  writeLine(file, side + padding(kDateCentre, half) + std::string(kDateColour) + dateLine +
                      padding(kFrameInnerWidth - kDateCentre, dateLine.size() - half) +
                      frameColour + side);
  writeLine(file, side + blanks(kFrameInnerWidth) + side);
  writeLine(file,
            kDoubleBottomLeft + repeated(kFrameInnerWidth, kDoubleHorizontal) + kDoubleBottomRight);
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

// Every row starts so: its group's colour if it opens one, the indent, and the label padded to
// the label columns, so that all counts start in one column.
void writeLabel(TextFile& file, std::string_view colour, std::string_view label) {
  file.putText(colour);
  file.putText(kLabelIndent);
  file.putText(label);
  file.putText(padding(kLabelColumns, label.size()));
}

void writeRow(TextFile& file, const ReportRow& row, const EventCounters& counters,
              const ReportTotals& totals) {
  const std::int16_t count = counters[row.event];
  writeLabel(file, row.colour, row.label);
  file.putText(integerItem(count));
  if (row.figure != Figure::none) {
    writeFigure(file, count, suffixOf(row.figure),
                [&] { return figureOf(row.figure, count, totals); });
  }
  file.putLineEnd();
}

void writeSearchRow(TextFile& file, std::size_t index, const UserSearch& search, std::int16_t count,
                    const ReportTotals& totals) {
  writeLabel(file, index == 0 ? kSearchColour : "", search.label);
  file.putText(integerItem(count));
  writeFigure(file, count, kPerLogonSuffix,
              [&] { return perLogonFigure(count, totals.logonTotal); });
  file.putLineEnd();
}

}  // namespace

void writeReportLines(TextFile& file, const AnalyzerConfig& config, const EventCounters& counters,
                      const ReportTotals& totals, const ClockReading& now) {
  const std::array<UserSearch, kUserSearches>& searches = config.searches;
  writeHeader(file, now);
  file.putLineEnd();
  for (const ReportRow& row : kReportRows) {
    writeRow(file, row, counters, totals);
    if (row.endsGroup) file.putLineEnd();
  }
  // The rows stop at the first search without a label, and the closing rule needs all three.
  std::size_t shown = 0;
  while (shown < kUserSearches && static_cast<long>(shown) < config.searchesDefined &&
         !searches[shown].label.empty()) {
    writeSearchRow(file, shown, searches[shown], counters.searchCount[shown], totals);
    ++shown;
  }
  if (shown == kUserSearches) {
    file.putLineEnd();
    writeLine(file, std::string(kFrameColour) + repeated(kReportWidth, kSingleHorizontal) +
                        std::string(kAfterRuleColour));
    file.putLineEnd();
  }
}

void writeReport(TextFile& file, const AnalyzerConfig& config, const EventCounters& counters,
                 const ClockReading& now, std::span<const FileIdentity> inputs) {
  // The configuration file and the log as their paths name them now, besides as they were read.
  const std::string_view inputPaths[] = {kConfigurationFileName, config.logPath};
  file.openForOutput(config.reportPath, inputs, inputPaths);
  writeReportLines(file, config, counters, computeTotals(counters), now);
  file.close();
}

}  // namespace jxkvsx
