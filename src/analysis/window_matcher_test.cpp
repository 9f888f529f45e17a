/*
 * Checks how often events and searches are counted in the windows of a line, first with short
 * lines whose counts are worked out by hand, then with random lines. The helpers build a
 * configuration and return fresh counters, so no count leaks from one case into the next. The
 * random test compares tallyLine with a plain loop that cuts out, folds and passes on one window
 * at a time. The limit test keeps one set of counters across calls, because only the sum of
 * several lines gets that high.
 */
#include "analysis/window_matcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "analysis/event_table.h"
#include "files/text_file.h"
#include "testing/window_oracle.h"

namespace jxkvsx {
namespace {

using testing::tallyLine;
using testing::tallyWindow;

// Fills the searches from the front, labelled S1, S2 and so on. The number of texts is not checked
// against the room in the configuration, so a caller must not pass more than it has searches.
AnalyzerConfig withSearches(std::vector<std::string> texts) {
  AnalyzerConfig config;
  for (std::size_t k = 0; k < texts.size(); ++k) {
    // Built apart and moved in, neither put in front of a string nor assigned from a literal:
    // see integerText.
    std::string label(1, 'S');
    label += std::to_string(k + 1);
    config.searches[k].label = std::move(label);
    config.searches[k].searchText = texts[k];
    config.searches[k].searchLength = static_cast<std::int16_t>(texts[k].size());
  }
  config.searchesDefined = static_cast<std::int16_t>(texts.size());
  return config;
}

EventCounters tallied(std::string_view line, const AnalyzerConfig& config = {}) {
  EventCounters counters;
  tallyLine(line, config, counters);
  return counters;
}

// Every window of a line through tallyWindow, one by one: the rule itself.
EventCounters talliedWindowByWindow(std::string_view line, const AnalyzerConfig& config) {
  EventCounters counters;
  while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  // The comparison is strict, so the window ending on the last character is left out: 11
  // characters give one window, 10 give none. Adding on the left also keeps short lines from
  // wrapping an unsigned subtraction.
  for (std::size_t i = 0; i + kWindowSize < line.size(); ++i) {
    std::string window(line.substr(i, kWindowSize));
    for (char& c : window) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
    tallyWindow(window, config, counters);
  }
  return counters;
}

// A window can match at most one row of the table.
TEST(EventTable, NoWindowMatchesTwoRows) {
  // Two equal phrases, or a ten-character phrase starting with a six-character one, would let one
  // window count for two events. Each pair is met in both orders, so testing the prefix one way is
  // enough.
  for (const EventPhrase& row : kEventTable) {
    EXPECT_EQ(row.phrase.size(), row.matchKind == MatchKind::wholeWindow ? 10u : 6u) << row.phrase;
    for (const EventPhrase& other : kEventTable) {
      // Rows are told apart by address, not by phrase, so that a duplicated phrase is still
      // compared and reported.
      if (&row == &other) continue;
      EXPECT_NE(row.phrase, other.phrase);
      if (other.matchKind == MatchKind::prefix6) {
        EXPECT_FALSE(row.phrase.starts_with(other.phrase)) << row.phrase;
      }
    }
  }
}

TEST(WindowTally, WindowBounds) {
  struct Case {
    const char* name;
    std::string line;
    EventId event;
    int count;
  };
  // In "2400 BPS ONabcd" the phrase starts at 5 and the line has 15 characters; 5 + 10 is not
  // below 15, so it does not count. One more character makes it count. The last of the three doors
  // starts at 12 in a line of 23, and 22 is below 23.
  const Case cases[] = {
      {"leading blanks removed", "    ab DOWNLOADED cd", EventId::download, 1},
      {"phrase at the very end", "xx DOWNLOADED", EventId::download, 0},
      {"one character after", "xx DOWNLOADED ", EventId::download, 1},
      {"line is the phrase", "DOWNLOADED", EventId::download, 0},
      {"lower case", "user downloaded x", EventId::download, 1},
      {"mixed case", "User DownLoaded x", EventId::download, 1},
      {"tab is a character", "\tDOWNLOADED x", EventId::download, 1},
      {"BPS ON + 4", "2400 BPS ONabcd", EventId::remoteLogon, 0},
      {"BPS ON + 5", "2400 BPS ONabcde", EventId::remoteLogon, 1},
      {"trailing blank is part of the phrase", "BBS ERROR 12", EventId::bbsError, 1},
      {"without the blank", "BBS ERROR:12", EventId::bbsError, 0},
      {"menu hook", "Menu hook x1", EventId::menuHook, 1},
      {"overlapping doors", "DOOR #DOOR #DOOR #12345", EventId::doorEntered, 3},
      {"blank line", "", EventId::download, 0},
      {"ten characters", "DOOR #1234", EventId::doorEntered, 0},
  };
  for (const Case& c : cases) {
    const EventCounters counters = tallied(c.line);
    EXPECT_EQ(counters[c.event], c.count) << "case " << c.name;
    // Catches a window credited to a second event as well as the expected one.
    int others = 0;
    for (std::size_t e = 0; e < kEventKinds; ++e) {
      if (static_cast<EventId>(e) != c.event) others += counters.eventCount[e];
    }
    EXPECT_EQ(others, 0) << "case " << c.name;
  }
  // Letters outside a-z are compared unchanged.
  EXPECT_EQ(tallied("\x84OWNLOADED xx")[EventId::download], 0);
}

TEST(WindowTally, UserSearches) {
  struct Case {
    const char* name;
    std::vector<std::string> searches;
    std::string line;
    std::vector<int> counts;
  };
  // The run of A makes a line of 15 characters with window starts 0 to 4; start 0 reads "xA", so
  // AA is found 4 times. Each list of counts needs a number for every search slot, since slots
  // left undefined are checked to stay at zero.
  const Case cases[] = {
      {"AA in a run of A", {"AA"}, std::string("x").append(13, 'A') + "y", {4, 0, 0}},
      {"empty text counts every window", {""}, std::string(25, 'z'), {15, 0, 0}},
      {"empty text on a short line", {""}, "short", {0, 0, 0}},
      {"length 10", {"SIGNED OFF"}, "x signed off.", {1, 0, 0}},
      {"only defined searches", {"X"}, "xxxxxxxxxxxxxxx", {5, 0, 0}},
      {"three independent", {"A", "AB", "ABC"}, "ABCABCABCABCABC", {2, 2, 2}},
      {"prefix of a phrase", {"DOWNLOAD"}, "a DOWNLOADED b DOWNLOADS c", {2, 0, 0}},
  };
  for (const Case& c : cases) {
    const EventCounters counters = tallied(c.line, withSearches(c.searches));
    for (std::size_t k = 0; k < kUserSearches; ++k) {
      EXPECT_EQ(counters.searchCount[k], c.counts[k]) << "case " << c.name << " search " << k + 1;
    }
  }
  // One window may count for an event and a search at once; neither takes it from the other.
  const EventCounters both = tallied("a DOWNLOADED b", withSearches({"DOWNLOAD"}));
  EXPECT_EQ(both[EventId::download], 1);
  EXPECT_EQ(both.searchCount[0], 1);
}

TEST(WindowTally, CountsStopAtTheLimit) {
  const AnalyzerConfig config = withSearches({"", "Z"});
  EventCounters counters;
  const std::string line(32766, 'Z');
  // Each call offers 32756 windows, and both searches match all of them, so the counts must stop
  // at the limit instead of wrapping.
  for (int i = 0; i < 3; ++i) tallyLine(line, config, counters);
  EXPECT_EQ(counters.searchCount[0], kCountLimit);
  EXPECT_EQ(counters.searchCount[1], kCountLimit);
  const std::string doors = [] {
    std::string text;
    while (text.size() < 32000) text += "DOOR #";
    return text;
  }();
  // The text is 5334 doors long, of which 5333 have enough characters after them to count, so
  // eight calls offer 42664.
  for (int i = 0; i < 8; ++i) tallyLine(doors, config, counters);
  EXPECT_EQ(counters[EventId::doorEntered], kCountLimit);
}

TEST(WindowTally, MatcherAgreesWithTheWindowRule) {
  // The fixed seed makes a failing line come back on the next run.
  std::mt19937 random(1234);
  const std::vector<std::string> pieces = {
      "DOWNLOADED", "downloaded", "BPS ON",     "DOOR #",     "door #",     "LISTED FIL",
      "LISTED NEW", "BBS ERROR ", "MENU HOOK ", "SIGNED OFF", "on locally", "  ",
      "\t",         "x",          "A",          "AB",         "READ MESSA", "READ NEW P",
      "DOWNLOAD",   "\x82",       "Z"};
  const AnalyzerConfig configs[] = {withSearches({}), withSearches({"A", "DOWNLOAD", ""}),
                                    withSearches({"READ", "AB"}), withSearches({"\tX"})};
  for (int round = 0; round < 2000; ++round) {
    std::string line;
    // Mostly short lines; some long enough for many groups of window starts, up to the longest.
    const int count = round % 100 == 0 ? 5000 : static_cast<int>(random() % 12);
    for (int i = 0; i < count; ++i) line += pieces[random() % pieces.size()];
    // The minimum lets this only shorten a line; a bare resize would pad short ones with zero
    // bytes.
    line.resize(std::min<std::size_t>(line.size(), TextFile::kLineLimit - 1));
    for (const AnalyzerConfig& config : configs) {
      const EventCounters fast = tallied(line, config);
      const EventCounters rule = talliedWindowByWindow(line, config);
      // Stops at the first difference, as later rounds would mostly repeat it.
      ASSERT_EQ(fast.eventCount, rule.eventCount) << "line \"" << line << "\"";
      ASSERT_EQ(fast.searchCount, rule.searchCount) << "line \"" << line << "\"";
    }
  }
}

}  // namespace
}  // namespace jxkvsx
