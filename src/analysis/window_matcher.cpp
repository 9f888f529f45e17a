#include "analysis/window_matcher.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "base/ascii.h"
#include "base/processor.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace jxkvsx {
namespace {

constexpr char kBlank = ' ';

void addMany(std::int16_t& count, std::size_t times) {
  const std::size_t sum = static_cast<std::size_t>(count) + times;
  count = static_cast<std::int16_t>(std::min<std::size_t>(sum, kCountLimit));
}

}  // namespace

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

#if defined(__SSE2__)
// Sets each byte lane of `matches` to -1 where the kLength bytes of `text` from that lane's
// start are those of the pattern (`bytes` holds each pattern byte in every lane), to 0 where
// not: an AND of one compare per byte position, in two chains so that the compares overlap.
// One body serves 16 starts (__m128i) and 32 (__m256i): the compiler's vector operators give
// the same compares and ANDs as the intrinsics and, always inlined, the instruction set of
// the counter they are inlined into. `matches` is an out-parameter because returning a
// 32-byte vector from a function compiled without AVX would change the calling convention.
template <std::size_t kLength, class Vector>
[[gnu::always_inline]] inline void matchLanes(const char* text, const Vector* bytes,
                                              Vector& matches) {
  using Lanes [[gnu::vector_size(sizeof(Vector))]] = signed char;
  Lanes even = ~Lanes{};
  Lanes odd = even;
#pragma GCC unroll 10
  for (std::size_t j = 0; j < kLength; ++j) {
    Lanes window;
    std::memcpy(&window, text + j, sizeof window);
    // A vector cast keeps the bits: the pattern byte is in every lane either way.
    const Lanes same = window == (Lanes)bytes[j];
    if (j % 2 == 0) {
      even &= same;
    } else {
      odd &= same;
    }
  }
  matches = (Vector)(even & odd);
}

// The windows among the first `windows` starts of `text` that begin with the kLength bytes of
// `pattern`, 16 starts at a time.
template <std::size_t kLength>
std::size_t countStarts(const char* text, std::size_t windows, const char* pattern) {
  __m128i bytes[kLength];
  for (std::size_t j = 0; j < kLength; ++j) bytes[j] = _mm_set1_epi8(pattern[j]);
  const auto lanes = [&](std::size_t at) {
    __m128i matches;
    matchLanes<kLength>(text + at, bytes, matches);
    return matches;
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

JXKVSX_AVX2 inline std::size_t laneSum(__m256i tally) {
  const __m256i sums = _mm256_sad_epu8(tally, _mm256_setzero_si256());
  const __m128i halves =
      _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
  return static_cast<std::size_t>(_mm_cvtsi128_si64(halves)) +
         static_cast<std::size_t>(_mm_extract_epi16(halves, 4));
}

// As countStarts, 32 starts at a time.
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
      __m256i matches;
      matchLanes<kLength>(text + at, bytes, matches);
      tally = _mm256_sub_epi8(tally, matches);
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
  static const std::array<StartCounter, kWindowSize> chosen =
      counters(processorFeatures().avx2, std::make_index_sequence<kWindowSize>());
  return chosen;
}
#endif

}  // namespace

#if defined(__SSE2__)
void WindowMatcher::findInGroups(const char* text, std::size_t windows, Found& found) const {
  for (std::size_t c = 0; c < candidateCount_; ++c) {
    const char* pattern = candidates_[c].text.data();
    const StartCounter count = startCounters()[candidates_[c].length - 1u];
    found[c] += count(text, windows, pattern);
  }
}
#else
void WindowMatcher::findInGroups(const char* text, std::size_t windows, Found& found) const {
  for (std::size_t i = 0; i < windows; ++i) {
    for (std::size_t c = 0; c < candidateCount_; ++c) {
      if (std::memcmp(text + i, candidates_[c].text.data(), candidates_[c].length) == 0) {
        ++found[c];
      }
    }
  }
}
#endif

namespace {

// Copies `line` to `to` folded by asciiUpper.
void upperCase(std::string_view line, char* to) {
  std::size_t i = 0;
#if defined(__SSE2__)
  // asciiUpper 16 bytes at a time, for the scan's speed. Shifted so that 'a' to 'z' are the 26
  // lowest signed byte values.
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
  for (; i < line.size(); ++i) to[i] = asciiUpper(line[i]);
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
  findInGroups(upper_.data(), windows, found);
  for (std::size_t c = 0; c < candidateCount_; ++c) {
    const std::size_t counter = candidates_[c].counter;
    if (counter < kEventKinds) {
      addMany(counters.eventCount[counter], found[c]);
    } else {
      addMany(counters.searchCount[counter - kEventKinds], found[c]);
    }
  }
}

}  // namespace jxkvsx
