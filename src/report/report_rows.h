#pragma once

#include <array>
#include <cstddef>
#include <iterator>
#include <optional>
#include <string_view>

#include "analysis/event_table.h"
#include "report/report_figures.h"

namespace jxkvsx {

// How a count becomes the figure in brackets after it: the total it is divided by, whether it is
// the percentage or the percentage's hundredths, and the text after the figure.
struct FigureKind {
  ReportTotal over;
  bool perLogon;
  std::string_view suffix;

  constexpr bool operator==(const FigureKind&) const = default;
};

inline constexpr FigureKind kPercentOfLogons{ReportTotal::logons, false, "%)"};
inline constexpr FigureKind kPerLogon{ReportTotal::logons, true, " per logon)"};
inline constexpr FigureKind kPercentOfFileActivity{ReportTotal::fileActivity, false,
                                                   "% of file-related activity)"};
inline constexpr FigureKind kPercentOfMessageActivity{ReportTotal::messageActivity, false,
                                                      "% message-related activity)"};

// A row that shows its count alone, and one whose count is part of no total.
inline constexpr std::optional<FigureKind> kNoFigure;
inline constexpr std::optional<ReportTotal> kNoTotal;

// Every label, event or search, fits in these columns, so that all counts start in one column.
inline constexpr std::size_t kLabelColumns = 25;

// One row of the report's counts. What the row shows and what it counts towards are two facts:
// the logon rows show no figure yet make the logon total, and the rows that show a percentage
// of the logons are not part of it.
struct ReportRow {
  std::string_view colour;  // the display code that opens the row's group; empty for the rest
  std::string_view label;
  EventId event;
  std::optional<FigureKind> figure;
  std::optional<ReportTotal> countsTowards;
  bool endsGroup;  // an empty line follows the row
};

inline constexpr ReportRow kReportRows[] = {
    {"@0F@", "Remote logons", EventId::remoteLogon, kNoFigure, ReportTotal::logons, false},
    {"", "Local Logons", EventId::localLogon, kNoFigure, ReportTotal::logons, false},
    {"", "Normal logoffs", EventId::normalLogoff, kPercentOfLogons, kNoTotal, false},
    {"", "Fast Login used", EventId::fastLogin, kPercentOfLogons, kNoTotal, false},
    {"", "BBS ERRORs", EventId::bbsError, kNoFigure, kNoTotal, true},
    {"@0E@", "Bulletin(s) read", EventId::bulletinRead, kPerLogon, kNoTotal, false},
    {"", "Newsletter read", EventId::newsletterRead, kPerLogon, kNoTotal, false},
    {"", "Sysop paged", EventId::sysopPaged, kPerLogon, kNoTotal, false},
    {"", "Doors entered", EventId::doorEntered, kPerLogon, kNoTotal, false},
    {"", "Menu Hooks used", EventId::menuHook, kPerLogon, kNoTotal, true},
    {"@0A@", "Total Downloads", EventId::download, kPercentOfFileActivity,
     ReportTotal::fileActivity, false},
    {"", "Listed Files in area", EventId::filesListed, kPercentOfFileActivity,
     ReportTotal::fileActivity, false},
    {"", "Compressed File viewed", EventId::compressedViewed, kPercentOfFileActivity,
     ReportTotal::fileActivity, false},
    {"", "Listed New Files", EventId::newFilesListed, kPercentOfFileActivity,
     ReportTotal::fileActivity, true},
    {"@0B@", "Read new Personal mail", EventId::personalMailRead, kPercentOfMessageActivity,
     ReportTotal::messageActivity, false},
    {"", "Message left", EventId::messageLeft, kPercentOfMessageActivity,
     ReportTotal::messageActivity, false},
    {"", "Read Messages", EventId::messagesRead, kPercentOfMessageActivity,
     ReportTotal::messageActivity, false},
    {"", "TOMCAT mail sent/rec", EventId::tomcatMail, kPercentOfMessageActivity,
     ReportTotal::messageActivity, false},
    {"", "Searched messages", EventId::messagesSearched, kPercentOfMessageActivity,
     ReportTotal::messageActivity, true},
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

// A total no row counts towards would always be 0, and every figure over it an error.
constexpr bool eachTotalHasRows() {
  std::array<int, kReportTotalKinds> rowsOfTotal{};
  for (const ReportRow& row : kReportRows) {
    if (row.countsTowards) ++rowsOfTotal[static_cast<std::size_t>(*row.countsTowards)];
  }
  for (int rows : rowsOfTotal) {
    if (rows == 0) return false;
  }
  return true;
}
static_assert(eachTotalHasRows(), "every total needs rows that count towards it");

// A row that is part of a total and shows a figure shows its share of that total.
constexpr bool sharesAreOfTheirOwnTotal() {
  for (const ReportRow& row : kReportRows) {
    if (row.countsTowards && row.figure && row.figure->over != *row.countsTowards) return false;
  }
  return true;
}
static_assert(sharesAreOfTheirOwnTotal(),
              "a row that counts towards a total shows no figure or its share of that total");

// The share the rows of a total show is shown by those rows alone: a row showing it but left
// out of the total would make the shares add up to more than the whole.
constexpr bool rowsShowingAShareCountTowardsIt() {
  for (const ReportRow& member : kReportRows) {
    if (!member.countsTowards || !member.figure) continue;
    for (const ReportRow& row : kReportRows) {
      if (row.figure == member.figure && row.countsTowards != member.countsTowards) return false;
    }
  }
  return true;
}
static_assert(rowsShowingAShareCountTowardsIt(),
              "a row showing its share of a total counts towards that total");

}  // namespace jxkvsx
