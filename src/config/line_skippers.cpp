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

std::uint64_t linesCounted(const LineCount& count) {
  return count.lineEnds + (count.lineStart < count.offset ? 1 : 0);
}

namespace {

// The count kernel. It takes a block of 64 bytes as four masks, one bit per byte: the CRs, the
// LFs, the NULs and the Ctrl-Zs. Which CRs end a line follows from the line rules alone: a CR
// ends a line unless the byte just before it is an LF of the same line, and that LF is of the
// same line unless the byte before it is a CR that ended a line (the LF is then taken with that
// line end). So only runs of directly adjacent CR LF pairs need thought, and their CRs all end
// lines or all are text, as the run's first CR is; the two bytes before a block carry that
// into it. A NUL only shortens a line, so the distance between line ends bounds a line's
// length and NULs are counted only to keep that bound exact.
constexpr std::size_t kBlock = kLineCounterBlock;
constexpr std::uint64_t kLimit = TextFile::kLineLimit;

constexpr std::uint64_t lowBits(std::size_t n) {
  return n >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
}

// The first tier: a whole block with no NUL, no Ctrl-Z and no CR right after an LF, in which no
// line can reach the limit. Every CR there ends a line, so the block holds as many line ends as
// CRs. False, taking nothing, for any other block.
inline bool takePlainBlock(LineCount& count, std::uint64_t cr, std::uint64_t lf,
                           std::uint64_t stops) {
  const std::uint64_t afterLf = (lf << 1) | count.lfBefore;
  const bool mayReachLimit = count.offset + kBlock - count.lineStart - count.lineNuls >= kLimit;
  if ((stops | (cr & afterLf)) != 0 || mayReachLimit) return false;
  count.lineEnds += static_cast<std::uint64_t>(std::popcount(cr));
  // A line end and the LF taken with it; the next line starts after the last of them.
  const std::uint64_t bounds = cr | (lf & ((cr << 1) | (count.endsBefore >> 1)));
  const std::uint64_t start =
      count.offset + kBlock - static_cast<std::uint64_t>(std::countl_zero(bounds));
  count.lineStart = bounds != 0 ? start : count.lineStart;
  count.lineNuls = bounds != 0 ? 0 : count.lineNuls;
  count.lfBefore = lf >> 63;
  count.endsBefore = cr >> 62;
  count.offset += kBlock;
  return true;
}

// The second tier: any block, or the first `size` bytes of one, taken exactly.
inline CountStop takeBlock(LineCount& count, std::uint64_t cr, std::uint64_t lf, std::uint64_t nul,
                           std::uint64_t ctrlZ, std::size_t size) {
  CountStop stop = CountStop::more;
  std::uint64_t valid = lowBits(size);
  // A Ctrl-Z is the end of the file: nothing from it on is read.
  if ((ctrlZ & valid) != 0) {
    size = static_cast<std::size_t>(std::countr_zero(ctrlZ & valid));
    valid = lowBits(size);
    stop = CountStop::ctrlZ;
  }
  if (size == 0) return stop;
  cr &= valid;
  lf &= valid;
  nul &= valid;
  const std::uint64_t afterLf = (lf << 1) | count.lfBefore;
  std::uint64_t ends = cr & ~afterLf;
  // A CR after an LF ends a line when the CR two bytes before it did: carried up the runs of CR
  // LF pairs two bytes at a time, doubling the stride.
  if (std::uint64_t pairs = cr & afterLf; pairs != 0) {
    ends |= pairs & count.endsBefore;
    for (unsigned stride = 2; stride < 64; stride *= 2) {
      ends |= pairs & (ends << stride);
      pairs &= pairs << stride;
    }
  }
  const std::uint64_t bounds = ends | (lf & ((ends << 1) | (count.endsBefore >> 1)));
  // The line open at the block's start is the only one that can reach the limit here.
  if (count.offset + size - count.lineStart - count.lineNuls >= kLimit) {
    const auto lineEnd = static_cast<std::size_t>(ends != 0 ? std::countr_zero(ends) : size);
    const std::uint64_t stored = count.offset + lineEnd - count.lineStart - count.lineNuls -
                                 static_cast<std::uint64_t>(std::popcount(nul & lowBits(lineEnd)));
    if (stored >= kLimit) return CountStop::lineTooLong;
  }
  count.lineEnds += static_cast<std::uint64_t>(std::popcount(ends));
  if (bounds != 0) {
    const auto last = static_cast<unsigned>(63 - std::countl_zero(bounds));
    count.lineStart = count.offset + last + 1;
    count.lineNuls = last == 63 ? 0 : static_cast<std::uint64_t>(std::popcount(nul >> (last + 1)));
  } else {
    count.lineNuls += static_cast<std::uint64_t>(std::popcount(nul));
  }
  count.lfBefore = (lf >> (size - 1)) & 1;
  count.endsBefore =
      size >= 2 ? (ends >> (size - 2)) & 3 : (count.endsBefore >> 1) | ((ends & 1) << 1);
  count.offset += size;
  return stop;
}

std::uint64_t bitsOf(const char* p, std::size_t size, char wanted) {
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < size; ++i) bits |= std::uint64_t{p[i] == wanted} << i;
  return bits;
}

// The bytes after the last whole block, fewer than 64, through the second tier.
CountStop countTail(const char* p, std::size_t size, LineCount& count) {
  if (size == 0) return CountStop::more;
  return takeBlock(count, bitsOf(p, size, kCr), bitsOf(p, size, kLf), bitsOf(p, size, kNul),
                   bitsOf(p, size, kCtrlZ), size);
}

CountStop countLinesPortable(const char* data, std::size_t size, LineCount& count) {
  std::size_t at = 0;
  for (; at + kBlock <= size; at += kBlock) {
    const char* p = data + at;
    const std::uint64_t cr = bitsOf(p, kBlock, kCr);
    const std::uint64_t lf = bitsOf(p, kBlock, kLf);
    const std::uint64_t nul = bitsOf(p, kBlock, kNul);
    const std::uint64_t ctrlZ = bitsOf(p, kBlock, kCtrlZ);
    if (takePlainBlock(count, cr, lf, nul | ctrlZ)) continue;
    if (const CountStop stop = takeBlock(count, cr, lf, nul, ctrlZ, kBlock);
        stop != CountStop::more) {
      return stop;
    }
  }
  return countTail(data + at, size - at, count);
}

#if defined(JXKVSX_X86)
#define JXKVSX_SSE2 __attribute__((target("sse2,popcnt")))

JXKVSX_SSE2 inline std::uint64_t bitsAt(__m128i hits, std::size_t part) {
  return std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(hits))} << part;
}

JXKVSX_SSE2 CountStop countLinesSse2(const char* data, std::size_t size, LineCount& count) {
  const __m128i crs = _mm_set1_epi8(kCr);
  const __m128i lfs = _mm_set1_epi8(kLf);
  const __m128i nuls = _mm_setzero_si128();
  const __m128i ctrlZs = _mm_set1_epi8(kCtrlZ);
  std::size_t at = 0;
  for (; at + kBlock <= size; at += kBlock) {
    std::uint64_t cr = 0;
    std::uint64_t lf = 0;
    std::uint64_t nul = 0;
    std::uint64_t ctrlZ = 0;
    for (std::size_t part = 0; part < kBlock; part += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at + part));
      cr |= bitsAt(_mm_cmpeq_epi8(bytes, crs), part);
      lf |= bitsAt(_mm_cmpeq_epi8(bytes, lfs), part);
      nul |= bitsAt(_mm_cmpeq_epi8(bytes, nuls), part);
      ctrlZ |= bitsAt(_mm_cmpeq_epi8(bytes, ctrlZs), part);
    }
    if (takePlainBlock(count, cr, lf, nul | ctrlZ)) continue;
    if (const CountStop stop = takeBlock(count, cr, lf, nul, ctrlZ, kBlock);
        stop != CountStop::more) {
      return stop;
    }
  }
  return countTail(data + at, size - at, count);
}
#undef JXKVSX_SSE2

#define JXKVSX_AVX2 __attribute__((target("avx2,popcnt")))

JXKVSX_AVX2 inline std::uint64_t bitsOf(__m256i lowHits, __m256i highHits) {
  const auto low = static_cast<std::uint32_t>(_mm256_movemask_epi8(lowHits));
  const auto high = static_cast<std::uint32_t>(_mm256_movemask_epi8(highHits));
  return std::uint64_t{low} | std::uint64_t{high} << 32;
}

JXKVSX_AVX2 CountStop countLinesAvx2(const char* data, std::size_t size, LineCount& count) {
  const __m256i crs = _mm256_set1_epi8(kCr);
  const __m256i lfs = _mm256_set1_epi8(kLf);
  const __m256i nuls = _mm256_setzero_si256();
  const __m256i ctrlZs = _mm256_set1_epi8(kCtrlZ);
  std::size_t at = 0;
  for (; at + kBlock <= size; at += kBlock) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + at));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + at + 32));
    const __m256i lowNul = _mm256_cmpeq_epi8(low, nuls);
    const __m256i highNul = _mm256_cmpeq_epi8(high, nuls);
    const __m256i lowCtrlZ = _mm256_cmpeq_epi8(low, ctrlZs);
    const __m256i highCtrlZ = _mm256_cmpeq_epi8(high, ctrlZs);
    const std::uint64_t cr = bitsOf(_mm256_cmpeq_epi8(low, crs), _mm256_cmpeq_epi8(high, crs));
    const std::uint64_t lf = bitsOf(_mm256_cmpeq_epi8(low, lfs), _mm256_cmpeq_epi8(high, lfs));
    const std::uint64_t stops =
        bitsOf(_mm256_or_si256(lowNul, lowCtrlZ), _mm256_or_si256(highNul, highCtrlZ));
    if (takePlainBlock(count, cr, lf, stops)) continue;
    const std::uint64_t nul = bitsOf(lowNul, highNul);
    if (const CountStop stop = takeBlock(count, cr, lf, nul, stops & ~nul, kBlock);
        stop != CountStop::more) {
      return stop;
    }
  }
  return countTail(data + at, size - at, count);
}
#undef JXKVSX_AVX2

#define JXKVSX_AVX512 __attribute__((target("avx512f,avx512bw,popcnt")))

JXKVSX_AVX512 CountStop countLinesAvx512(const char* data, std::size_t size, LineCount& count) {
  const __m512i crs = _mm512_set1_epi8(kCr);
  const __m512i lfs = _mm512_set1_epi8(kLf);
  const __m512i nuls = _mm512_setzero_si512();
  const __m512i ctrlZs = _mm512_set1_epi8(kCtrlZ);
  std::size_t at = 0;
  for (; at + kBlock <= size; at += kBlock) {
    const __m512i bytes = _mm512_loadu_si512(data + at);
    const std::uint64_t cr = _mm512_cmpeq_epi8_mask(bytes, crs);
    const std::uint64_t lf = _mm512_cmpeq_epi8_mask(bytes, lfs);
    const std::uint64_t nul = _mm512_cmpeq_epi8_mask(bytes, nuls);
    const std::uint64_t ctrlZ = _mm512_cmpeq_epi8_mask(bytes, ctrlZs);
    if (takePlainBlock(count, cr, lf, nul | ctrlZ)) continue;
    if (const CountStop stop = takeBlock(count, cr, lf, nul, ctrlZ, kBlock);
        stop != CountStop::more) {
      return stop;
    }
  }
  return countTail(data + at, size - at, count);
}
#undef JXKVSX_AVX512
#endif

}  // namespace

std::vector<LineCounter> availableLineCounters() {
  std::vector<LineCounter> counters = {countLinesPortable};
#if defined(JXKVSX_X86)
  const ProcessorFeatures features = processorFeatures();
  if (features.popcnt && features.sse2) counters.push_back(countLinesSse2);
  if (features.popcnt && features.avx2) counters.push_back(countLinesAvx2);
  if (features.popcnt && features.avx512bw) counters.push_back(countLinesAvx512);
#endif
  return counters;
}

LineCounter fastestLineCounter() {
  return availableLineCounters().back();
}

}  // namespace jxkvsx
