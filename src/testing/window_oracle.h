#pragma once

// The window rule in its plain form, and the matcher over one line, for tests that hold the
// fast matcher to the rule. Defined here in full: the fuzz targets link no other test support.

#include <cstddef>
#include <string_view>

#include "analysis/event_counters.h"
#include "analysis/event_table.h"
#include "analysis/window_matcher.h"
#include "config/configuration.h"

namespace jxkvsx::testing {

// Tests one upper-cased window against the event table and the defined searches.
inline void tallyWindow(std::string_view window, const AnalyzerConfig& config,
                        EventCounters& counters) {
  for (const EventPhrase& row : kEventTable) {
    if (window.substr(0, matchLength(row.matchKind)) == row.phrase) addOne(counters[row.eventId]);
  }
  for (int k = config.searchesDefined; k >= 1; --k) {
    const UserSearch& search = config.searches[static_cast<std::size_t>(k - 1)];
    if (window.substr(0, static_cast<std::size_t>(search.searchLength)) == search.searchText) {
      addOne(counters.searchCount[static_cast<std::size_t>(k - 1)]);
    }
  }
}

// Tallies every window of one line as read from the log (leading blanks not yet removed),
// through a matcher made for this line alone.
inline void tallyLine(std::string_view line, const AnalyzerConfig& config,
                      EventCounters& counters) {
  WindowMatcher(config).tallyLine(line, counters);
}

}  // namespace jxkvsx::testing
