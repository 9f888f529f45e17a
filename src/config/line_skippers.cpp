#include "config/line_skippers.h"

#include <bit>

#include "base/processor.h"
#include "config/text_file.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define JXKVSX_X86 1
#endif

namespace jxkvsx {
namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kNul = '\0';
constexpr char kCtrlZ = '\x1a';

}  // namespace

const char* findSpecial(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8(kCr);
  const __m128i nul = _mm_setzero_si128();
  const __m128i ctrlZ = _mm_set1_epi8(kCtrlZ);
  while (end - p >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hits =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, nul)),
                     _mm_cmpeq_epi8(bytes, ctrlZ));
    if (const int mask = _mm_movemask_epi8(hits); mask != 0) return p + __builtin_ctz(mask);
    p += 16;
  }
#endif
  for (; p < end; ++p) {
    if (*p == kCr || *p == kNul || *p == kCtrlZ) return p;
  }
  return end;
}

namespace {

// The bulk line counter. It walks a buffer 64 bytes at a time from a line start, using one
// bit per byte for the CRs, the LFs and the bytes that stop it (NUL and Ctrl-Z). In a block
// with no NUL, no Ctrl-Z and no CR right after an LF, every CR ends a line, so the lines are
// the CRs. Anything else (those bytes, a line near the length limit, the buffer's last bytes)
// is left to the line reader, from the last line start found.
constexpr std::size_t kBlock = kLineSkipperBlock;

struct BlockBits {
  std::uint64_t cr;
  std::uint64_t lf;
  std::uint64_t stop;
};

struct LineRun {
  const char* data;
  std::size_t begin;  // the line start the run began at
  std::size_t afterLastCr = begin;
  std::uint64_t lines = 0;
  std::uint64_t lfBefore = 0;  // 1 when the byte before the block is an LF

  // Whether the line being read could reach the length limit by the end of the block at `at`.
  bool mayBeTooLong(std::size_t at) const {
    return at + kBlock >= afterLastCr + TextFile::kLineLimit;
  }

  // Takes the lines ended in the block at `at`; false when the line reader must take over.
  // Branch-free but for that test: line lengths in a log vary too much to predict.
  bool take(const BlockBits& bits, std::size_t at) {
    if ((bits.stop | (bits.cr & ((bits.lf << 1) | lfBefore))) != 0) return false;
    lfBefore = bits.lf >> 63;
    lines += static_cast<std::uint64_t>(std::popcount(bits.cr));
    const std::size_t end = at + kBlock - static_cast<std::size_t>(std::countl_zero(bits.cr));
    afterLastCr = bits.cr != 0 ? end : afterLastCr;
    return true;
  }

  // The start of the line after the last one taken; an LF right after its CR goes with it.
  // The caller leaves at least one byte after the blocks, so that byte is there.
  std::size_t lineStart() const {
    if (lines == 0) return begin;
    return afterLastCr + (data[afterLastCr] == kLf ? 1 : 0);
  }
};

std::uint64_t bitsOf(const char* p, char wanted) {
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < kBlock; ++i) bits |= std::uint64_t{p[i] == wanted} << i;
  return bits;
}

// Each skipper counts the lines wholly inside [begin, limit) that start at `begin`, adds them
// to `lines` and returns the line start after the last of them.
std::size_t skipLinesPortable(const char* data, std::size_t begin, std::size_t limit,
                              std::uint64_t& lines) {
  LineRun run{data, begin};
  for (std::size_t at = begin; at + kBlock <= limit && !run.mayBeTooLong(at); at += kBlock) {
    const char* p = data + at;
    const BlockBits bits{bitsOf(p, kCr), bitsOf(p, kLf), bitsOf(p, kNul) | bitsOf(p, kCtrlZ)};
    if (!run.take(bits, at)) break;
  }
  lines += run.lines;
  return run.lineStart();
}

#if defined(JXKVSX_X86)
__attribute__((target("sse2,popcnt"))) std::size_t skipLinesSse2(const char* data,
                                                                 std::size_t begin,
                                                                 std::size_t limit,
                                                                 std::uint64_t& lines) {
  const __m128i cr = _mm_set1_epi8(kCr);
  const __m128i lf = _mm_set1_epi8(kLf);
  const __m128i nul = _mm_setzero_si128();
  const __m128i ctrlZ = _mm_set1_epi8(kCtrlZ);
  LineRun run{data, begin};
  for (std::size_t at = begin; at + kBlock <= limit && !run.mayBeTooLong(at); at += kBlock) {
    BlockBits bits{0, 0, 0};
    for (std::size_t part = 0; part < kBlock; part += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at + part));
      const __m128i stops = _mm_or_si128(_mm_cmpeq_epi8(bytes, nul), _mm_cmpeq_epi8(bytes, ctrlZ));
      bits.cr |=
          std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, cr)))}
          << part;
      bits.lf |=
          std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lf)))}
          << part;
      bits.stop |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(stops))} << part;
    }
    if (!run.take(bits, at)) break;
  }
  lines += run.lines;
  return run.lineStart();
}

#define JXKVSX_AVX2 __attribute__((target("avx2,popcnt")))

JXKVSX_AVX2 inline std::uint64_t bitsOf(__m256i lowHits, __m256i highHits) {
  const auto low = static_cast<std::uint32_t>(_mm256_movemask_epi8(lowHits));
  const auto high = static_cast<std::uint32_t>(_mm256_movemask_epi8(highHits));
  return std::uint64_t{low} | std::uint64_t{high} << 32;
}

JXKVSX_AVX2 inline __m256i stopsIn(__m256i bytes) {
  return _mm256_or_si256(_mm256_cmpeq_epi8(bytes, _mm256_setzero_si256()),
                         _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(kCtrlZ)));
}

JXKVSX_AVX2 std::size_t skipLinesAvx2(const char* data, std::size_t begin, std::size_t limit,
                                      std::uint64_t& lines) {
  const __m256i cr = _mm256_set1_epi8(kCr);
  const __m256i lf = _mm256_set1_epi8(kLf);
  LineRun run{data, begin};
  for (std::size_t at = begin; at + kBlock <= limit && !run.mayBeTooLong(at); at += kBlock) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + at));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + at + 32));
    const BlockBits bits{bitsOf(_mm256_cmpeq_epi8(low, cr), _mm256_cmpeq_epi8(high, cr)),
                         bitsOf(_mm256_cmpeq_epi8(low, lf), _mm256_cmpeq_epi8(high, lf)),
                         bitsOf(stopsIn(low), stopsIn(high))};
    if (!run.take(bits, at)) break;
  }
  lines += run.lines;
  return run.lineStart();
}
#undef JXKVSX_AVX2
#endif

}  // namespace

std::vector<LineSkipper> availableLineSkippers() {
  std::vector<LineSkipper> skippers = {skipLinesPortable};
#if defined(JXKVSX_X86)
  const ProcessorFeatures features = processorFeatures();
  if (features.popcnt && features.sse2) skippers.push_back(skipLinesSse2);
  if (features.popcnt && features.avx2) skippers.push_back(skipLinesAvx2);
#endif
  return skippers;
}

LineSkipper fastestLineSkipper() {
  return availableLineSkippers().back();
}

}  // namespace jxkvsx
