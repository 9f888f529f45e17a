#include "analysis/log_scanner.h"

#include <algorithm>
#include <cstring>

namespace jxkvsx {
namespace {

constexpr char kBlank = ' ';

char upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

std::size_t matchLength(MatchKind kind) {
  return kind == MatchKind::wholeWindow ? 10 : 6;
}

void addMany(std::int16_t& count, std::size_t times) {
  const std::size_t sum = static_cast<std::size_t>(count) + times;
  count = static_cast<std::int16_t>(std::min<std::size_t>(sum, kCountLimit));
}

}  // namespace

std::int16_t countLogLines(TextFile& file, std::string_view logPath) {
  file.openForInput(logPath);
  file.skipLine();
  file.skipLine();
  // Wide enough for a log of any length; only the cap limits the total.
  std::uint64_t count = 0;
  do {
    file.skipLine();
    ++count;
  } while (!file.atEnd());
  file.close();
  return static_cast<std::int16_t>(std::min<std::uint64_t>(count, kLineTotalCap));
}

void scanLog(TextFile& file, std::string_view logPath, const AnalyzerConfig& config,
             std::int16_t lineTotal, EventCounters& counters, std::int16_t& linesScanned,
             const LineObserver& afterLine) {
  WindowMatcher matcher(config);
  std::string line;
  file.openForInput(logPath);
  linesScanned = 0;
  while (!file.atEnd()) {
    file.readLine(line);
    matcher.tallyLine(line, counters);
    ++linesScanned;
    if (afterLine) afterLine(linesScanned);
    if (linesScanned > lineTotal) break;
  }
  file.close();
}

void tallyWindow(std::string_view window, const AnalyzerConfig& config, EventCounters& counters) {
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

WindowMatcher::WindowMatcher(const AnalyzerConfig& config) {
  auto add = [this](std::string_view text, std::size_t counter) {
    const auto first = static_cast<unsigned char>(text.front());
    Candidate& candidate = candidates_[first][candidateCount_[first]++];
    std::copy(text.begin(), text.end(), candidate.text.begin());
    candidate.length = static_cast<std::uint8_t>(text.size());
    candidate.counter = static_cast<std::uint8_t>(counter);
  };
  for (const EventPhrase& row : kEventTable) {
    add(row.phrase.substr(0, matchLength(row.matchKind)), static_cast<std::size_t>(row.eventId));
  }
  for (int k = 0; k < config.searchesDefined; ++k) {
    const UserSearch& search = config.searches[static_cast<std::size_t>(k)];
    const std::string_view text = std::string_view(search.searchText)
                                      .substr(0, static_cast<std::size_t>(search.searchLength));
    if (text.empty()) {
      matchesAll_[static_cast<std::size_t>(k)] = true;
    } else {
      add(text, kEventKinds + static_cast<std::size_t>(k));
    }
  }
}

void WindowMatcher::tallyLine(std::string_view line, EventCounters& counters) {
  const std::size_t blanks = std::min(line.find_first_not_of(kBlank), line.size());
  line.remove_prefix(blanks);
  if (line.size() <= kWindowSize) return;
  // Window starts 1 to L - 10: the last byte of a line is never inside a window.
  const std::size_t windows = line.size() - kWindowSize;
  upper_.resize(line.size());
  std::transform(line.begin(), line.end(), upper_.begin(), upper);
  for (std::size_t k = 0; k < kUserSearches; ++k) {
    if (matchesAll_[k]) addMany(counters.searchCount[k], windows);
  }
  const char* text = upper_.data();
  for (std::size_t i = 0; i < windows; ++i) {
    const auto first = static_cast<unsigned char>(text[i]);
    const std::uint8_t count = candidateCount_[first];
    for (std::uint8_t c = 0; c < count; ++c) {
      const Candidate& candidate = candidates_[first][c];
      if (std::memcmp(text + i, candidate.text.data(), candidate.length) != 0) continue;
      if (candidate.counter < kEventKinds) {
        addOne(counters.eventCount[candidate.counter]);
      } else {
        addOne(counters.searchCount[candidate.counter - kEventKinds]);
      }
    }
  }
}

void tallyLine(std::string_view line, const AnalyzerConfig& config, EventCounters& counters) {
  WindowMatcher(config).tallyLine(line, counters);
}

}  // namespace jxkvsx
