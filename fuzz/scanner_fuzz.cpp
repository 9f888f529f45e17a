// The scanner over arbitrary lines and searches: the fast matcher gives exactly the counts of
// the window-by-window rule, and counts never decrease nor pass the limit.

#include <cstdint>
#include <cstdlib>
#include <string>

#include <fuzzer/FuzzedDataProvider.h>

#include "analysis/event_table.h"
#include "testing/window_oracle.h"

namespace {

// Builds up to three searches and a line from the fuzz input, then counts the line twice from the
// same starting counters. One tally hands the raw line to the scanner; the other strips leading
// blanks, upper-cases each window and tallies it alone. Any difference aborts, which is how
// libFuzzer learns of a failure.
void check(bool condition) {
  if (!condition) std::abort();
}

char upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  jxkvsx::AnalyzerConfig config;
  config.searchesDefined = input.ConsumeIntegralInRange<std::int16_t>(0, 3);
  for (int k = 0; k < config.searchesDefined; ++k) {
    jxkvsx::UserSearch& search = config.searches[static_cast<std::size_t>(k)];
    search.searchText = input.ConsumeRandomLengthString(10);
    // The windows below are upper-cased, so a lower-case letter left here could never match.
    for (char& c : search.searchText) c = upper(c);
    search.searchLength = static_cast<std::int16_t>(search.searchText.size());
  }
  // Start some counts near the limit, so that the stop at 32,767 is reached.
  jxkvsx::EventCounters fast;
  if (input.ConsumeBool()) {
    // Seven more matches reach 32,767; the eighth must leave the count there.
    for (auto& count : fast.eventCount) count = 32760;
    for (auto& count : fast.searchCount) count = 32700;
  }
  // Copied after the seeding, so both tallies start equal; `before` stays untouched as the
  // baseline.
  jxkvsx::EventCounters rule = fast;
  const jxkvsx::EventCounters before = fast;
  const std::string line = input.ConsumeRemainingBytesAsString();

  jxkvsx::testing::tallyLine(line, config, fast);

  std::string_view rest = line;
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  // The strict `<` keeps the line's last byte out of every window, so a line of exactly
  // kWindowSize bytes has none.
  for (std::size_t i = 0; i + jxkvsx::kWindowSize < rest.size(); ++i) {
    std::string window(rest.substr(i, jxkvsx::kWindowSize));
    for (char& c : window) c = upper(c);
    jxkvsx::testing::tallyWindow(window, config, rule);
  }
  check(fast.eventCount == rule.eventCount);
  check(fast.searchCount == rule.searchCount);
  for (std::size_t e = 0; e < jxkvsx::kEventKinds; ++e) {
    // A 16-bit count that wrapped past 32,767 would turn negative and fail here, even if both
    // tallies wrapped alike.
    check(fast.eventCount[e] >= before.eventCount[e]);
  }
  for (std::size_t k = 0; k < jxkvsx::kUserSearches; ++k) {
    check(fast.searchCount[k] >= before.searchCount[k]);
    if (static_cast<int>(k) >= config.searchesDefined)
      check(fast.searchCount[k] == before.searchCount[k]);
  }
  return 0;
}
