#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "analysis/event_counters.h"
#include "analysis/event_table.h"
#include "config/configuration.h"

namespace jxkvsx {

// Tallies the windows of whole lines with the same counts as testing each upper-cased window
// in turn against the event table and the defined searches. It compares 16 or 32 window
// starts at a time with each phrase and search, byte position by byte position, with no
// branch that depends on the text.
class WindowMatcher {
 public:
  explicit WindowMatcher(const AnalyzerConfig& config);
  // Tallies every window of one line as read from the log (leading blanks not yet removed).
  void tallyLine(std::string_view line, EventCounters& counters);

 private:
  // A phrase of the table or a search's text, compared with the start of every window.
  struct Candidate {
    std::array<char, kWindowSize> text{};
    std::uint8_t length = 0;   // 1 to 10
    std::uint8_t counter = 0;  // an EventId, or kEventKinds + the search's index
  };
  static constexpr std::size_t kMaxCandidates = kEventKinds + kUserSearches;
  using Found = std::array<std::size_t, kMaxCandidates>;

  // Adds to found[c] the windows among the first `windows` starts of `text` that begin with
  // candidate c's text. Reads up to 16 + 10 bytes past the last start.
  void findInGroups(const char* text, std::size_t windows, Found& found) const;

  std::array<Candidate, kMaxCandidates> candidates_{};
  std::size_t candidateCount_ = 0;
  // Searches with an empty text, which count every window.
  std::array<bool, kUserSearches> matchesAll_{};
  std::string upper_;
};

}  // namespace jxkvsx
