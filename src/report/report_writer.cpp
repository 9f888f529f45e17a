#include "report/report_writer.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "report/number_text.h"
#include "report/report_figures.h"
#include "report/report_rows.h"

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
constexpr std::size_t kNoticeRuleWidth = kReportNotice.size();
static_assert(kNoticeIndent + kNoticeRuleWidth <= kFrameInnerWidth,
              "the notice and its rule must fit inside the frame");
constexpr std::size_t kNoticeTrail = kFrameInnerWidth - kNoticeIndent - kNoticeRuleWidth;
// The date line is centred on this column inside the frame; an odd blank left over goes right.
constexpr std::size_t kDateCentre = kFrameInnerWidth / 2;

constexpr std::string_view kFrameColour = "@1F@";
constexpr std::string_view kTitleColour = "@1E@";
constexpr std::string_view kNoticeRuleColour = "@10@";
constexpr std::string_view kDateColour = "@17@";
constexpr std::string_view kSearchColour = "@09@";
constexpr std::string_view kAfterClosingRuleColour = "@0F@";

// Every row, event or search, starts with its label after this indent.
constexpr std::string_view kLabelIndent = "  ";

// The count divided by the figure's total, as a percentage or per logon.
float figureOf(const FigureKind& figure, std::int16_t count, const ReportTotals& totals) {
  const std::int32_t total = totals[figure.over];
  return figure.perLogon ? perLogonFigure(count, total) : percentFigure(count, total);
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
  writeLine(file, side + blanks(kNoticeIndent) + std::string(kNoticeRuleColour) +
                      repeated(kNoticeRuleWidth, kSingleHorizontal) + blanks(kNoticeTrail) +
                      frameColour + side);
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
void writeFigure(TextFile& file, std::int16_t count, const FigureKind& figure,
                 const ReportTotals& totals) {
  file.putText(countSpacing(count));
  file.putText("(");
  file.putText(realItem(figureOf(figure, count, totals)));
  file.putText(figure.suffix);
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
  if (row.figure) writeFigure(file, count, *row.figure, totals);
  file.putLineEnd();
}

void writeSearchRow(TextFile& file, std::size_t index, const UserSearch& search, std::int16_t count,
                    const ReportTotals& totals) {
  writeLabel(file, index == 0 ? kSearchColour : "", search.label);
  file.putText(integerItem(count));
  writeFigure(file, count, kPerLogon, totals);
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
                        std::string(kAfterClosingRuleColour));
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
