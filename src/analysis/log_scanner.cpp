#include "analysis/log_scanner.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <span>
#include <utility>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace jxkvsx {
namespace {

constexpr char kBlank = ' ';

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
  // The third line is read before the first end test. 64 bits are wide enough for a log of
  // any length; only the cap limits the total.
  file.skipLine();
  const std::uint64_t count = 1 + file.skipRemainingLines();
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
    Candidate& candidate = candidates_[candidateCount_++];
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

namespace {

constexpr std::size_t kStarts = 16;  // window starts compared together
// Bytes readable past a line's text: a group reads up to 16 + 9 bytes past its first start.
constexpr std::size_t kPadding = kStarts + kWindowSize;

using Found = std::array<std::size_t, WindowMatcher::kMaxCandidates>;

// Adds to `found` the windows among the first `windows` starts of `text` that begin with each
// candidate's text. Reads up to kPadding bytes past the last start.
#if defined(__SSE2__)
// The windows among the first `windows` starts of `text` that begin with the kLength bytes of
// `pattern`, 16 starts at a time: per start lane, an AND of one compare per byte position.
template <std::size_t kLength>
std::size_t countStarts(const char* text, std::size_t windows, const char* pattern) {
  __m128i bytes[kLength];
  for (std::size_t j = 0; j < kLength; ++j) bytes[j] = _mm_set1_epi8(pattern[j]);
  const auto lanes = [&](std::size_t at) {
    __m128i even = _mm_set1_epi8(-1);
    __m128i odd = even;
#pragma GCC unroll 10
    for (std::size_t j = 0; j < kLength; ++j) {
      const __m128i window = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at + j));
      const __m128i same = _mm_cmpeq_epi8(window, bytes[j]);
      if (j % 2 == 0) {
        even = _mm_and_si128(even, same);
      } else {
        odd = _mm_and_si128(odd, same);
      }
    }
    return _mm_and_si128(even, odd);
  };
  // A lane holds up to 255 matches (each one -1 added) before it is summed.
  std::size_t count = 0;
  const auto sum = [&count](__m128i tally) {
    const __m128i sums = _mm_sad_epu8(tally, _mm_setzero_si128());
    count += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
             static_cast<std::size_t>(_mm_extract_epi16(sums, 4));
  };
  constexpr std::size_t kStep = 16;
  const std::size_t whole = windows / kStep * kStep;
  std::size_t at = 0;
  while (at < whole) {
    const std::size_t stop = std::min(whole, at + 255 * kStep);
    __m128i tally = _mm_setzero_si128();
    for (; at < stop; at += kStep) tally = _mm_sub_epi8(tally, lanes(at));
    sum(tally);
  }
  if (at < windows) {
    alignas(16) std::array<char, kStep> inLine{};
    std::fill_n(inLine.begin(), windows - at, static_cast<char>(-1));
    const __m128i last =
        _mm_and_si128(lanes(at), _mm_load_si128(reinterpret_cast<const __m128i*>(inLine.data())));
    sum(_mm_sub_epi8(_mm_setzero_si128(), last));
  }
  return count;
}

#define JXKVSX_AVX2 __attribute__((target("avx2")))

// As countStarts, 32 starts at a time.
template <std::size_t kLength>
JXKVSX_AVX2 inline __m256i matchLanesAvx2(const char* text, const __m256i* bytes) {
  __m256i even = _mm256_set1_epi8(-1);
  __m256i odd = even;
#pragma GCC unroll 10
  for (std::size_t j = 0; j < kLength; ++j) {
    const __m256i window = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + j));
    const __m256i same = _mm256_cmpeq_epi8(window, bytes[j]);
    if (j % 2 == 0) {
      even = _mm256_and_si256(even, same);
    } else {
      odd = _mm256_and_si256(odd, same);
    }
  }
  return _mm256_and_si256(even, odd);
}

JXKVSX_AVX2 inline std::size_t laneSum(__m256i tally) {
  const __m256i sums = _mm256_sad_epu8(tally, _mm256_setzero_si256());
  const __m128i halves =
      _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
  return static_cast<std::size_t>(_mm_cvtsi128_si64(halves)) +
         static_cast<std::size_t>(_mm_extract_epi16(halves, 4));
}

template <std::size_t kLength>
JXKVSX_AVX2 std::size_t countStartsAvx2(const char* text, std::size_t windows,
                                        const char* pattern) {
  __m256i bytes[kLength];
  for (std::size_t j = 0; j < kLength; ++j) bytes[j] = _mm256_set1_epi8(pattern[j]);
  constexpr std::size_t kStep = 32;
  const std::size_t whole = windows / kStep * kStep;
  std::size_t count = 0;
  std::size_t at = 0;
  while (at < whole) {
    const std::size_t stop = std::min(whole, at + 255 * kStep);
    __m256i tally = _mm256_setzero_si256();
    for (; at < stop; at += kStep) {
      tally = _mm256_sub_epi8(tally, matchLanesAvx2<kLength>(text + at, bytes));
    }
    count += laneSum(tally);
  }
  // The last starts go through the 16-wide count.
  return count + countStarts<kLength>(text + at, windows - at, pattern);
}
#undef JXKVSX_AVX2

using StartCounter = std::size_t (*)(const char* text, std::size_t windows, const char* pattern);

template <std::size_t... kLengths>
constexpr std::array<StartCounter, sizeof...(kLengths)> counters(bool avx2,
                                                                 std::index_sequence<kLengths...>) {
  return avx2 ? std::array<StartCounter, sizeof...(kLengths)>{countStartsAvx2<kLengths + 1>...}
              : std::array<StartCounter, sizeof...(kLengths)>{countStarts<kLengths + 1>...};
}

// The counters for lengths 1 to 10, the widest this processor can run, chosen once.
const std::array<StartCounter, kWindowSize>& startCounters() {
  static const std::array<StartCounter, kWindowSize> chosen = [] {
    __builtin_cpu_init();
    return counters(__builtin_cpu_supports("avx2"), std::make_index_sequence<kWindowSize>());
  }();
  return chosen;
}

void findInGroups(const char* text, std::size_t windows,
                  std::span<const WindowMatcher::Candidate> candidates, Found& found) {
  for (std::size_t c = 0; c < candidates.size(); ++c) {
    const char* pattern = candidates[c].text.data();
    const StartCounter count = startCounters()[candidates[c].length - 1u];
    found[c] += count(text, windows, pattern);
  }
}
#else
void findInGroups(const char* text, std::size_t windows,
                  std::span<const WindowMatcher::Candidate> candidates, Found& found) {
  for (std::size_t i = 0; i < windows; ++i) {
    for (std::size_t c = 0; c < candidates.size(); ++c) {
      if (std::memcmp(text + i, candidates[c].text.data(), candidates[c].length) == 0) ++found[c];
    }
  }
}
#endif

// Copies `line` to `to` with the letters a to z upper-cased and every other byte unchanged.
void upperCase(std::string_view line, char* to) {
  std::size_t i = 0;
#if defined(__SSE2__)
  // Shifted so that 'a' to 'z' are the 26 lowest signed byte values.
  const __m128i shift = _mm_set1_epi8(static_cast<char>(-128 - 'a'));
  const __m128i belowZ = _mm_set1_epi8(static_cast<char>(-128 + 26));
  const __m128i caseBit = _mm_set1_epi8(32);
  for (; i + 16 <= line.size(); i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data() + i));
    const __m128i lower = _mm_cmplt_epi8(_mm_add_epi8(bytes, shift), belowZ);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i),
                     _mm_sub_epi8(bytes, _mm_and_si128(lower, caseBit)));
  }
#endif
  for (; i < line.size(); ++i) {
    const char c = line[i];
    to[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  }
}

}  // namespace

void WindowMatcher::tallyLine(std::string_view line, EventCounters& counters) {
  const std::size_t blanks = std::min(line.find_first_not_of(kBlank), line.size());
  line.remove_prefix(blanks);
  if (line.size() <= kWindowSize) return;
  // Window starts 1 to L - 10: the last byte of a line is never inside a window.
  const std::size_t windows = line.size() - kWindowSize;
  upper_.resize(line.size() + kPadding);
  upperCase(line, upper_.data());
  for (std::size_t k = 0; k < kUserSearches; ++k) {
    if (matchesAll_[k]) addMany(counters.searchCount[k], windows);
  }
  // Counts are added once per line: a count that stops at the limit stops at the same value
  // whatever the order of its increments.
  Found found{};
  findInGroups(upper_.data(), windows, std::span(candidates_.data(), candidateCount_), found);
  for (std::size_t c = 0; c < candidateCount_; ++c) {
    const std::size_t counter = candidates_[c].counter;
    if (counter < kEventKinds) {
      addMany(counters.eventCount[counter], found[c]);
    } else {
      addMany(counters.searchCount[counter - kEventKinds], found[c]);
    }
  }
}

void tallyLine(std::string_view line, const AnalyzerConfig& config, EventCounters& counters) {
  WindowMatcher(config).tallyLine(line, counters);
}

}  // namespace jxkvsx
