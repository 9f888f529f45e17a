#include "files/line_counter.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>

#include "base/processor.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define JXKVSX_X86 1
#endif
// NEON is part of every AArch64 processor. The masks are gathered in the bytes' order as a
// little-endian word holds them.
#if defined(__aarch64__) && defined(__ARM_NEON) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#include <arm_neon.h>
#define JXKVSX_NEON 1
#endif

namespace jxkvsx {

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
  // The last line has no line end when the last byte is neither a line end nor an LF taken
  // with one.
  const bool lastByteEndsLine =
      (count.endsBefore & 2) != 0 || (count.lfBefore != 0 && (count.endsBefore & 1) != 0);
  return count.lineEnds + (count.offset != 0 && !lastByteEndsLine ? 1 : 0);
}

namespace {

// The count kernel. It takes a block of 64 bytes as four masks, one bit per byte: the CRs, the
// LFs, the NULs and the Ctrl-Zs. Which CRs end a line follows from the line rules alone: a CR
// ends a line unless the byte just before it is an LF of the same line, and that LF is of the
// same line unless the byte before it is a CR that ended a line (the LF is then taken with that
// line end). So only runs of directly adjacent CR LF pairs need thought, and their CRs all end
// lines or all are text, as the run's first CR is; the two bytes before a block carry that
// into it. A NUL only shortens a line: the bytes stored of the line being read are kept count
// of, and only a block in which that line may reach the limit needs a closer look.
//
// Two tiers: the first counts runs of 512 plain bytes by their line-ending CRs alone, in the
// widest registers the kernel has; the second counts any block exactly, with its masks in
// general registers. A run is plain when it holds no Ctrl-Z and the bytes just before each CR
// of it settle whether it ends a line: nearly always every CR does, and a CR right after an LF
// of the same line is text (it is one when it follows "LF CR LF CR" of text, too), which the
// six bytes before it tell.
//
// Each kernel is a set of block primitives in its instruction set (the portable one: 8 bytes
// in a 64-bit word) and one driver written once, flattened into it: the driver and the
// primitives are compiled into each kernel under its instruction set, the bit counts of the
// second tier too.
constexpr std::size_t kBlock = kLineCounterBlock;
constexpr std::size_t kRunBlocks = 8;
constexpr std::size_t kPlainRun = kRunBlocks * kBlock;
constexpr std::uint64_t kEvenBits = 0x5555555555555555;

constexpr std::uint64_t lowBits(std::size_t n) {
  return n >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
}

// All ones when `condition` holds, else 0: the state is updated without branches, as whether a
// block ends a line is not predictable.
constexpr std::uint64_t allOnesIf(bool condition) {
  return 0 - static_cast<std::uint64_t>(condition);
}

// The count as a kernel keeps it in registers while it runs; the offset is where it stops.
struct Registers {
  std::uint64_t lineEnds;
  std::uint64_t lineStored;
  std::uint64_t lfBefore;
  std::uint64_t endsBefore;
};

Registers enter(const LineCount& count) {
  return {count.lineEnds, count.lineStored, count.lfBefore, count.endsBefore};
}

// The count after the stretch, `taken` bytes of it.
void leave(const Registers& r, std::size_t taken, LineCount& count) {
  count = {r.lineEnds, count.offset + taken, r.lineStored, r.lfBefore, r.endsBefore};
}

// The CRs of one lane (the even or the odd bits) reached from a line-ending CR two bytes at a
// time through CRs: one addition carries each line end up its run.
[[gnu::always_inline]] inline std::uint64_t spreadInLane(std::uint64_t starts, std::uint64_t cr,
                                                         std::uint64_t lane) {
  const std::uint64_t run = (cr & lane) | ~lane;
  const std::uint64_t start = starts & lane;
  return ((run & ~(run + start)) | start) & lane;
}

// The CRs of a block that end a line. A CR not right after an LF ends one; a CR right after an
// LF ends one when the CR two bytes before it does (the LF then went with that line end), so a
// line end carries up each run of CR LF pairs, and into the block from the two bytes before it.
// Always the whole carry, without a branch on whether a run is there: a log whose lines hold
// "LF CR LF CR" in some lines and not in others made such a branch unpredictable.
[[gnu::always_inline]] inline std::uint64_t lineEndsIn(std::uint64_t cr, std::uint64_t afterLf,
                                                       std::uint64_t endsBefore) {
  const std::uint64_t firstEnds = cr & ~afterLf;
  const std::uint64_t starts = firstEnds | (cr & afterLf & endsBefore);
  return spreadInLane(starts, cr, kEvenBits) | spreadInLane(starts, cr, ~kEvenBits);
}

// Whether the line being read may reach the limit within the next `size` bytes.
[[gnu::always_inline]] inline bool mayReachLimit(const Registers& r, std::size_t size,
                                                 std::uint64_t limit) {
  return r.lineStored + size >= limit;
}

// The bytes stored of the line being read after a block whose line ends and LFs taken with
// them are `bounds`: those after the last of them that are not NUL, or all those that are not
// when there is none. The masks hold no bit at or above `size`.
[[gnu::always_inline]] inline std::uint64_t storedAfter(std::uint64_t stored, std::uint64_t bounds,
                                                        std::uint64_t nul, std::size_t size) {
  const std::uint64_t newLine = allOnesIf(bounds != 0);
  const std::uint64_t upToLastBound =
      (~std::uint64_t{0} >> (static_cast<unsigned>(std::countl_zero(bounds)) & 63)) & newLine;
  return (stored & ~newLine) +
         static_cast<std::uint64_t>(std::popcount(~(nul | upToLastBound) & lowBits(size)));
}

// The second tier: the first `size` bytes (1 to 64) of a block, exactly; the masks hold no bit
// at or above `size` and no Ctrl-Z.
[[gnu::always_inline]] inline CountStop countBytes(Registers& r, std::uint64_t cr, std::uint64_t lf,
                                                   std::uint64_t nul, std::size_t size,
                                                   std::uint64_t limit) {
  if (size == 0) return CountStop::more;  // never so for a whole block: the test goes away
  const std::uint64_t ends = lineEndsIn(cr, (lf << 1) | r.lfBefore, r.endsBefore);
  // A line end and the LF taken with it; the next line starts after the last of them.
  const std::uint64_t bounds = ends | (lf & ((ends << 1) | (r.endsBefore >> 1)));
  // The line open at the block's start is the only one that can reach the limit here (it has
  // no LF taken at the block's start: it would be empty), as the limit is no shorter than a
  // block.
  if (mayReachLimit(r, size, limit)) [[unlikely]] {
    const auto lineEnd = static_cast<std::size_t>(ends != 0 ? std::countr_zero(ends) : size);
    const std::uint64_t stored =
        r.lineStored + static_cast<std::uint64_t>(std::popcount(~nul & lowBits(lineEnd)));
    if (stored >= limit) return CountStop::lineTooLong;
  }
  r.lineEnds += static_cast<std::uint64_t>(std::popcount(ends));
  r.lineStored = storedAfter(r.lineStored, bounds, nul, size);
  r.lfBefore = (lf >> (size - 1)) & 1;
  r.endsBefore = size >= 2 ? (ends >> (size - 2)) & 3 : (r.endsBefore >> 1) | ((ends & 1) << 1);
  return CountStop::more;
}

// The second tier for a block, or its first `size` bytes, given as its masks. At a Ctrl-Z, the
// end of the file, it counts the bytes before it and stops: nothing from it on is read.
[[gnu::always_inline]] inline CountStop countMasks(Registers& r, std::uint64_t cr, std::uint64_t lf,
                                                   std::uint64_t nul, std::uint64_t ctrlZ,
                                                   std::size_t size, std::uint64_t limit) {
  if (ctrlZ != 0) [[unlikely]] {
    const auto before = static_cast<std::size_t>(std::countr_zero(ctrlZ));
    const std::uint64_t valid = lowBits(before);
    if (before != 0 &&
        countBytes(r, cr & valid, lf & valid, nul & valid, before, limit) != CountStop::more) {
      return CountStop::lineTooLong;
    }
    return CountStop::ctrlZ;
  }
  return countBytes(r, cr, lf, nul, size, limit);
}

// The second tier for the block at p, its masks made by the kernel's primitives.
template <class Blocks>
[[gnu::always_inline]] inline CountStop countBlock(Registers& r, const char* p,
                                                   std::uint64_t limit) {
  return countMasks(r, Blocks::bits(p, kCr), Blocks::bits(p, kLf), Blocks::bits(p, kNul),
                    Blocks::bits(p, kCtrlZ), kBlock, limit);
}

std::uint64_t bitsOf(const char* p, std::size_t size, char wanted) {
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < size; ++i) bits |= std::uint64_t{p[i] == wanted} << i;
  return bits;
}

// How a kernel ends: the bytes after the last whole block, fewer than 64, through the second
// tier, then the count left after the stretch, to its end or to its Ctrl-Z. At most once a
// stretch: one copy serves every kernel, out of their loops even where they are flattened.
[[gnu::noinline]] CountStop finish(Registers& r, const char* data, std::size_t size, const char* p,
                                   CountStop stop, std::uint64_t limit, LineCount& count) {
  const char* end = data + size;
  if (stop == CountStop::more && p != end) {
    const auto tail = static_cast<std::size_t>(end - p);
    stop = countMasks(r, bitsOf(p, tail, kCr), bitsOf(p, tail, kLf), bitsOf(p, tail, kNul),
                      bitsOf(p, tail, kCtrlZ), tail, limit);
  }
  if (stop == CountStop::ctrlZ) {
    while (*p != kCtrlZ) ++p;
    end = p;
  }
  leave(r, static_cast<std::size_t>(end - data), count);
  return stop;
}

// What the CRs of a plain run need to tell which end a line, from the fewest bytes to the most.
enum class RunCrs {
  // None is right after an LF: every CR ends a line.
  allEnd,
  // Some are right after an LF, but none right after a CR LF pair: such a CR ends a line when
  // the byte two before it is a CR (the LF then went with that line end), and is text when not.
  afterLf,
  // Some are after two CR LF pairs in a row: the six bytes before each CR tell, unless a CR is
  // two bytes before those too (a run with such a CR is not plain).
  afterPairs,
  // The run is not plain (or not as the look taken at it supposed).
  notPlain,
};

// The masks of one block of a plain run that its end needs.
struct RunBlock {
  std::uint64_t ends;  // the CRs that end a line
  std::uint64_t lf;
  std::uint64_t nul;
};

// The CRs of the block at p that end a line, in a plain run whose CRs are `crs`.
template <class Blocks>
[[gnu::always_inline]] inline std::uint64_t plainEnds(const char* p, RunCrs crs) {
  const std::uint64_t cr = Blocks::bits(p, kCr);
  // Most blocks of a run of long lines hold no CR at all.
  if (crs == RunCrs::allEnd || cr == 0) return cr;
  if (crs == RunCrs::afterLf) return cr & ~(Blocks::bits(p - 1, kLf) & ~Blocks::bits(p - 2, kCr));
  const std::uint64_t fourBack = Blocks::bits(p - 4, kCr) & ~Blocks::bits(p - 5, kLf);
  const std::uint64_t twoBack = Blocks::bits(p - 2, kCr) & ~(Blocks::bits(p - 3, kLf) & ~fourBack);
  return cr & ~(Blocks::bits(p - 1, kLf) & ~twoBack);
}

// Whether the byte at p, in a plain run, is a CR that ends a line: plainEnds for one byte.
[[gnu::always_inline]] inline bool plainEndAt(const char* p) {
  return p[0] == kCr &&
         (p[-1] != kLf || (p[-2] == kCr && (p[-3] != kLf || (p[-4] == kCr && p[-5] != kLf))));
}

template <class Blocks>
[[gnu::always_inline]] inline RunBlock runBlock(const char* block, RunCrs crs) {
  return {plainEnds<Blocks>(block, crs), Blocks::bits(block, kLf), Blocks::bits(block, kNul)};
}

// The state after the plain runs [p, to), given whether they hold a CR and what their CRs are
// (the most that one of them needs): the line being read starts after their last line end (or
// the LF taken with it).
template <class Blocks>
[[gnu::always_inline]] inline void stateAfterPlainRuns(Registers& r, const char* p, const char* to,
                                                       bool anyCr, RunCrs crs) {
  const auto blocks = static_cast<std::size_t>(to - p) / kBlock;
  const char* lastBlock = to - kBlock;
  // No line end at all, not even an LF taken with a CR just before: only NULs are not stored.
  if (!anyCr && (r.endsBefore & 2) == 0) {
    std::uint64_t stored = 0;
    for (const char* at = p; at != to; at += kBlock) {
      stored += static_cast<std::uint64_t>(std::popcount(~Blocks::bits(at, kNul)));
    }
    r.lineStored += stored;
    r.lfBefore = Blocks::bits(lastBlock, kLf) >> 63;
    r.endsBefore = 0;
    return;
  }
  const RunBlock last = runBlock<Blocks>(lastBlock, crs);
  std::uint64_t storedAfter = 0;
  bool ended = false;
  for (std::size_t k = blocks; k-- > 0 && !ended;) {
    const char* at = p + k * kBlock;
    const RunBlock block = k == blocks - 1 ? last : runBlock<Blocks>(at, crs);
    // Whether the byte before the run ended a line is carried: it may be a CR of text.
    const std::uint64_t endBefore = k == 0 ? r.endsBefore >> 1 : std::uint64_t{plainEndAt(at - 1)};
    const std::uint64_t bounds = block.ends | (block.lf & ((block.ends << 1) | endBefore));
    ended = bounds != 0;
    const std::uint64_t upToLastBound = ended ? ~std::uint64_t{0} >> std::countl_zero(bounds) : 0;
    storedAfter += static_cast<std::uint64_t>(std::popcount(~(block.nul | upToLastBound)));
  }
  r.lineStored = ended ? storedAfter : r.lineStored + storedAfter;
  r.lfBefore = last.lf >> 63;
  r.endsBefore = last.ends >> 62;
}

// Per byte lane, the line ends of first-tier runs not yet added to the count, added before a
// lane can pass 255: a run adds at most one per part of it to a lane.
template <class Blocks>
struct CrTally {
  static constexpr unsigned kRuns = 255 / (kPlainRun / Blocks::kPart);
  typename Blocks::Counts lanes{};
  unsigned runs = 0;
};

template <class Blocks>
[[gnu::always_inline]] inline void addCrTally(Registers& r, CrTally<Blocks>& tally) {
  r.lineEnds += Blocks::sum(tally.lanes);
  tally = {};
}

// The line ends of the run at p added to `ends`, its CRs looked at as `Crs` says (afterLf or
// afterPairs), and what they are; notPlain when that is not enough for some CR, or the run holds
// a Ctrl-Z: the run is then not plain, or not taken as afterLf.
template <class Blocks, RunCrs Crs>
[[gnu::always_inline]] inline RunCrs crEndsOfTextRun(const char* p, typename Blocks::Counts& ends) {
  using Lanes = typename Blocks::Lanes;
  Lanes unsettled{};
  // afterLf: the CRs right after an LF; afterPairs: those right after two CR LF pairs. Without
  // them the next run takes the look below.
  Lanes found{};
  if constexpr (Crs == RunCrs::afterLf) {
#pragma GCC unroll 2
    for (std::size_t part = 0; part < kPlainRun; part += Blocks::kPart) {
      const char* at = p + part;
      const Lanes cr0 = Blocks::equal(at, kCr);
      const Lanes lf1 = Blocks::equal(at - 1, kLf);
      const Lanes cr2 = Blocks::equal(at - 2, kCr);
      const Lanes pair = Blocks::both(cr0, lf1);
      found = Blocks::either(found, pair);
      Blocks::addOnes(ends, Blocks::butNot(cr0, Blocks::butNot(lf1, cr2)));
      const Lanes twoInARow = Blocks::both(Blocks::both(pair, cr2), Blocks::equal(at - 3, kLf));
      unsettled = Blocks::either(unsettled, Blocks::either(twoInARow, Blocks::equal(at, kCtrlZ)));
    }
  } else {
    // One part a turn: two would not fit the registers.
#pragma GCC unroll 1
    for (std::size_t part = 0; part < kPlainRun; part += Blocks::kPart) {
      const char* at = p + part;
      const Lanes cr0 = Blocks::equal(at, kCr);
      const Lanes lf1 = Blocks::equal(at - 1, kLf);
      const Lanes cr2 = Blocks::equal(at - 2, kCr);
      const Lanes lf3 = Blocks::equal(at - 3, kLf);
      const Lanes cr4 = Blocks::equal(at - 4, kCr);
      const Lanes lf5 = Blocks::equal(at - 5, kLf);
      const Lanes twoBack = Blocks::butNot(cr2, Blocks::butNot(lf3, Blocks::butNot(cr4, lf5)));
      Blocks::addOnes(ends, Blocks::butNot(cr0, Blocks::butNot(lf1, twoBack)));
      const Lanes twoInARow = Blocks::both(Blocks::both(cr0, lf1), Blocks::both(cr2, lf3));
      found = Blocks::either(found, twoInARow);
      const Lanes chain =
          Blocks::both(twoInARow, Blocks::both(Blocks::both(cr4, lf5), Blocks::equal(at - 6, kCr)));
      unsettled = Blocks::either(unsettled, Blocks::either(chain, Blocks::equal(at, kCtrlZ)));
    }
  }
  if (!Blocks::none(unsettled)) return RunCrs::notPlain;
  if (!Blocks::none(found)) return Crs;
  return Crs == RunCrs::afterPairs ? RunCrs::afterLf : RunCrs::allEnd;
}

// The CRs of the run at p added to `ends`, and whether it holds one; notPlain when it holds a
// Ctrl-Z. When some CR of it is right after an LF the run is found to be afterLf, and `ends` is
// then left as it may be.
template <class Blocks>
[[gnu::always_inline]] inline RunCrs crEndsOfRun(const char* p, typename Blocks::Counts& ends,
                                                 bool& anyCr) {
  using Lanes = typename Blocks::Lanes;
  const typename Blocks::Counts before = ends;
  Lanes closer{};
  // Two parts a turn. One part a turn, the AVX2 loop ran a tenth slower where it began on a
  // 64-byte boundary; wholly unrolled, both wide kernels ran a third slower.
#pragma GCC unroll 2
  for (std::size_t part = 0; part < kPlainRun; part += Blocks::kPart) {
    const char* at = p + part;
    const Lanes cr = Blocks::equal(at, kCr);
    closer = Blocks::either(closer, Blocks::either(Blocks::both(cr, Blocks::equal(at - 1, kLf)),
                                                   Blocks::equal(at, kCtrlZ)));
    Blocks::addOnes(ends, cr);
  }
  // Whether it holds a CR: whether a count has changed.
  anyCr = !Blocks::same(ends, before);
  if (Blocks::none(closer)) [[likely]]
    return RunCrs::allEnd;
  for (std::size_t part = 0; part < kPlainRun; part += Blocks::kPart) {
    if (!Blocks::none(Blocks::equal(p + part, kCtrlZ))) return RunCrs::notPlain;
  }
  return RunCrs::afterLf;
}

// Plain runs in a row whose state after them is not worked out yet: only where a block of the
// second tier comes, the stretch ends, or their line may reach the limit. Until then the bytes
// stored of the line being read are at most those before them plus their size.
struct PendingRuns {
  const char* from = nullptr;  // none pending when null
  bool anyCr = false;
  RunCrs crs = RunCrs::allEnd;  // the most that one of them needs
};

// The plain run of 512 bytes at p through the first tier, added to `pending`; false, counting
// nothing, when it is not plain. The seven bytes before p must be readable. `crs` says what the
// CRs of the run before were, and then what those of this one are: a log mostly has the same in
// every run, which then take the look that they need at once.
template <class Blocks>
[[gnu::always_inline]] inline bool countPlainRun(Registers& r, const char* p,
                                                 CrTally<Blocks>& tally, RunCrs& crs,
                                                 PendingRuns& pending) {
  typename Blocks::Counts ends = tally.lanes;
  bool anyCr = true;
  RunCrs found = crs;
  if (found == RunCrs::allEnd) {
    found = crEndsOfRun<Blocks>(p, ends, anyCr);
    if (found == RunCrs::notPlain) return false;
  }
  if (found == RunCrs::afterLf) {
    ends = tally.lanes;
    anyCr = true;
    found = crEndsOfTextRun<Blocks, RunCrs::afterLf>(p, ends);
    if (found == RunCrs::notPlain) found = RunCrs::afterPairs;
  }
  if (found == RunCrs::afterPairs) {
    ends = tally.lanes;
    found = crEndsOfTextRun<Blocks, RunCrs::afterPairs>(p, ends);
    if (found == RunCrs::notPlain) return false;
  }
  crs = found;
  if (pending.from == nullptr) pending.from = p;
  pending.anyCr = pending.anyCr || anyCr;
  pending.crs = std::max(pending.crs, found);
  tally.lanes = ends;
  if (++tally.runs == CrTally<Blocks>::kRuns) addCrTally(r, tally);
  return true;
}

template <class Blocks>
[[gnu::always_inline]] inline void settle(Registers& r, PendingRuns& pending, const char* to) {
  if (pending.from == nullptr) return;
  stateAfterPlainRuns<Blocks>(r, pending.from, to, pending.anyCr, pending.crs);
  pending = {};
}

// The driver of every kernel: plain runs through the first tier, every other block through the
// second.
template <class Blocks>
[[gnu::always_inline]] inline CountStop countPlainRuns(const char* data, std::size_t size,
                                                       std::uint64_t limit, LineCount& count) {
  Registers r = enter(count);
  CrTally<Blocks> tally;
  RunCrs crs = RunCrs::allEnd;
  PendingRuns pending;
  const char* const end = data + size;
  const char* p = data;
  CountStop stop = CountStop::more;
  while (end - p >= static_cast<std::ptrdiff_t>(kBlock)) {
    // The first block of the stretch always goes through the second tier: a plain run reads
    // the bytes before it.
    if (p != data && end - p >= static_cast<std::ptrdiff_t>(kPlainRun)) {
      const auto unsettled = static_cast<std::uint64_t>(pending.from ? p - pending.from : 0);
      if (unsettled != 0 && mayReachLimit(r, unsettled + kPlainRun, limit)) {
        settle<Blocks>(r, pending, p);
      }
      if (!mayReachLimit(r, (pending.from ? unsettled : 0) + kPlainRun, limit)) {
        if (countPlainRun(r, p, tally, crs, pending)) {
          p += kPlainRun;
          continue;
        }
        settle<Blocks>(r, pending, p);
        // Not plain: its blocks through the second tier, the last one below.
        for (std::size_t k = 0; k + 1 < kRunBlocks; ++k) {
          stop = countBlock<Blocks>(r, p, limit);
          if (stop != CountStop::more) break;
          p += kBlock;
        }
        if (stop != CountStop::more) break;
      }
    }
    settle<Blocks>(r, pending, p);
    stop = countBlock<Blocks>(r, p, limit);
    if (stop != CountStop::more) break;
    p += kBlock;
  }
  settle<Blocks>(r, pending, p);
  addCrTally(r, tally);
  return finish(r, data, size, p, stop, limit, count);
}

// The portable kernel takes 8 bytes at a time in a 64-bit word (SWAR), its byte lanes in the
// bytes' order whatever the host's: a word is read as little-endian, so that bit 8i is byte i.
struct SwarBlocks {
  using Lanes = std::uint64_t;   // the high bit of each byte lane
  using Counts = std::uint64_t;  // a count in each byte lane
  static constexpr std::size_t kPart = 8;
  static constexpr std::uint64_t kOnes = 0x0101010101010101;
  static constexpr std::uint64_t kLow7 = 0x7f7f7f7f7f7f7f7f;
  static constexpr std::uint64_t kHigh = 0x8080808080808080;

  [[gnu::always_inline]] static std::uint64_t word(const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
    return w;
  }
  // Exactly the lanes equal to `wanted`: no carry crosses from one lane to the next.
  [[gnu::always_inline]] static Lanes equal(const char* p, char wanted) {
    const std::uint64_t t = word(p) ^ (kOnes * static_cast<unsigned char>(wanted));
    return ~(((t & kLow7) + kLow7) | t) & kHigh;
  }
  [[gnu::always_inline]] static Lanes either(Lanes a, Lanes b) { return a | b; }
  [[gnu::always_inline]] static Lanes both(Lanes a, Lanes b) { return a & b; }
  // The lanes of a that are not in b.
  [[gnu::always_inline]] static Lanes butNot(Lanes a, Lanes b) { return a & ~b; }
  [[gnu::always_inline]] static bool none(Lanes lanes) { return lanes == 0; }
  [[gnu::always_inline]] static bool same(Counts a, Counts b) { return a == b; }
  // Adds 1 to each count whose lane is set.
  [[gnu::always_inline]] static void addOnes(Counts& counts, Lanes lanes) { counts += lanes >> 7; }
  [[gnu::always_inline]] static std::uint64_t sum(Counts counts) {
    constexpr std::uint64_t kEvenBytes = 0x00ff00ff00ff00ff;
    const std::uint64_t pairs = (counts & kEvenBytes) + ((counts >> 8) & kEvenBytes);
    return (pairs * 0x0001000100010001) >> 48;
  }
  // The bytes of the block at p equal to `wanted`, one bit each: each lane's high bit gathered
  // by one multiplication, whose partial products never meet.
  [[gnu::always_inline]] static std::uint64_t bits(const char* p, char wanted) {
    std::uint64_t bits = 0;
    for (std::size_t part = 0; part < kBlock; part += kPart) {
      bits |= (((equal(p + part, wanted) >> 7) * 0x0102040810204080) >> 56) << part;
    }
    return bits;
  }
};

CountStop countLinesPortable(const char* data, std::size_t size, std::uint64_t limit,
                             LineCount& count) {
  return countPlainRuns<SwarBlocks>(data, size, limit, count);
}

#if defined(JXKVSX_X86)
#define JXKVSX_SSE2 __attribute__((target("sse2,popcnt")))
#define JXKVSX_AVX2 __attribute__((target("avx2,popcnt")))
#define JXKVSX_AVX512 __attribute__((target("avx512f,avx512bw,popcnt")))
#define JXKVSX_AVX512VL __attribute__((target("avx2,avx512f,avx512bw,avx512vl,popcnt")))

// The primitives of a kernel are compiled for its instruction set and cannot be inlined into a
// driver compiled without it: they are inlined into the kernel, which flattens the driver.

// SSE2 takes a plain run 16 bytes at a time, as byte lanes of all ones or zeros.
struct Sse2Blocks {
  using Lanes = __m128i;
  using Counts = __m128i;
  static constexpr std::size_t kPart = 16;

  JXKVSX_SSE2 static Lanes equal(const char* p, char wanted) {
    return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
                          _mm_set1_epi8(wanted));
  }
  JXKVSX_SSE2 static Lanes either(Lanes a, Lanes b) { return _mm_or_si128(a, b); }
  JXKVSX_SSE2 static Lanes both(Lanes a, Lanes b) { return _mm_and_si128(a, b); }
  // The lanes of a that are not in b.
  JXKVSX_SSE2 static Lanes butNot(Lanes a, Lanes b) { return _mm_andnot_si128(b, a); }
  JXKVSX_SSE2 static bool none(Lanes lanes) { return _mm_movemask_epi8(lanes) == 0; }
  JXKVSX_SSE2 static bool same(const Counts& a, const Counts& b) {
    return _mm_movemask_epi8(_mm_cmpeq_epi8(a, b)) == 0xffff;
  }
  // Adds 1 to each count whose lane is set.
  JXKVSX_SSE2 static void addOnes(Counts& counts, Lanes lanes) {
    counts = _mm_sub_epi8(counts, lanes);
  }
  JXKVSX_SSE2 static std::uint64_t sum(const Counts& counts) {
    alignas(16) std::uint64_t parts[2];
    _mm_store_si128(reinterpret_cast<__m128i*>(parts), _mm_sad_epu8(counts, _mm_setzero_si128()));
    return parts[0] + parts[1];
  }
  // The bytes of the block at p equal to `wanted`, one bit each.
  JXKVSX_SSE2 static std::uint64_t bits(const char* p, char wanted) {
    std::uint64_t bits = 0;
    // Unrolled, so that the four masks of a block share its loads.
#pragma GCC unroll 4
    for (std::size_t part = 0; part < kBlock; part += 16) {
      const auto hits = static_cast<std::uint16_t>(_mm_movemask_epi8(equal(p + part, wanted)));
      bits |= std::uint64_t{hits} << part;
    }
    return bits;
  }
};

[[gnu::flatten]] JXKVSX_SSE2 CountStop countLinesSse2(const char* data, std::size_t size,
                                                      std::uint64_t limit, LineCount& count) {
  return countPlainRuns<Sse2Blocks>(data, size, limit, count);
}

// AVX2 takes a plain run 32 bytes at a time, as byte lanes of all ones or zeros. Its vectors go
// in and out wrapped: a vector as such, passed to or from the driver (compiled for no wider
// instruction set than the portable kernel's), would be refused for its ABI, which the kernels,
// flattened, never use.
struct Avx2Blocks {
  struct Lanes {
    __m256i v;
  };
  using Counts = Lanes;
  static constexpr std::size_t kPart = 32;

  JXKVSX_AVX2 static Lanes equal(const char* p, char wanted) {
    return {_mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)),
                              _mm256_set1_epi8(wanted))};
  }
  JXKVSX_AVX2 static Lanes either(Lanes a, Lanes b) { return {_mm256_or_si256(a.v, b.v)}; }
  JXKVSX_AVX2 static Lanes both(Lanes a, Lanes b) { return {_mm256_and_si256(a.v, b.v)}; }
  // The lanes of a that are not in b.
  JXKVSX_AVX2 static Lanes butNot(Lanes a, Lanes b) { return {_mm256_andnot_si256(b.v, a.v)}; }
  JXKVSX_AVX2 static bool none(Lanes lanes) { return _mm256_testz_si256(lanes.v, lanes.v) != 0; }
  JXKVSX_AVX2 static bool same(Counts a, Counts b) {
    const __m256i differ = _mm256_xor_si256(a.v, b.v);
    return _mm256_testz_si256(differ, differ) != 0;
  }
  // Adds 1 to each count whose lane is set.
  JXKVSX_AVX2 static void addOnes(Counts& counts, Lanes lanes) {
    counts.v = _mm256_sub_epi8(counts.v, lanes.v);
  }
  JXKVSX_AVX2 static std::uint64_t sum(Counts counts) {
    alignas(32) std::uint64_t parts[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(parts),
                       _mm256_sad_epu8(counts.v, _mm256_setzero_si256()));
    return parts[0] + parts[1] + parts[2] + parts[3];
  }
  // The bytes of the block at p equal to `wanted`, one bit each.
  JXKVSX_AVX2 static std::uint64_t bits(const char* p, char wanted) {
    const auto low = static_cast<std::uint32_t>(_mm256_movemask_epi8(equal(p, wanted).v));
    const auto high = static_cast<std::uint32_t>(_mm256_movemask_epi8(equal(p + 32, wanted).v));
    return std::uint64_t{low} | std::uint64_t{high} << 32;
  }
};

[[gnu::flatten]] JXKVSX_AVX2 CountStop countLinesAvx2(const char* data, std::size_t size,
                                                      std::uint64_t limit, LineCount& count) {
  return countPlainRuns<Avx2Blocks>(data, size, limit, count);
}

// AVX2's kernel compiled with AVX-512's instructions on 256-bit vectors: the same vectors and
// compares, but two and three logic steps on them in one ternary-logic instruction, which the
// compiler makes of them by itself.
[[gnu::flatten]] JXKVSX_AVX512VL CountStop countLinesAvx512Vl(const char* data, std::size_t size,
                                                              std::uint64_t limit,
                                                              LineCount& count) {
  return countPlainRuns<Avx2Blocks>(data, size, limit, count);
}

// A mask as a plain integer in a general register. Left to itself the compiler keeps the bit
// logic on masks in mask registers, whose moves to and from general ones cost more than the
// logic does.
[[gnu::always_inline]] inline std::uint64_t inRegister(std::uint64_t bits) {
  asm("" : "+r"(bits));
  return bits;
}

// AVX-512 takes a plain run a block at a time, as mask bits in its mask registers. Its vectors
// of counts go in and out wrapped, as AVX2's do.
struct Avx512Blocks {
  using Lanes = __mmask64;
  struct Counts {
    __m512i v;
  };
  static constexpr std::size_t kPart = 64;

  JXKVSX_AVX512 static Lanes equal(const char* p, char wanted) {
    return _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(p), _mm512_set1_epi8(wanted));
  }
  JXKVSX_AVX512 static Lanes either(Lanes a, Lanes b) { return _kor_mask64(a, b); }
  JXKVSX_AVX512 static Lanes both(Lanes a, Lanes b) { return _kand_mask64(a, b); }
  // The lanes of a that are not in b.
  JXKVSX_AVX512 static Lanes butNot(Lanes a, Lanes b) { return _kandn_mask64(b, a); }
  JXKVSX_AVX512 static bool none(Lanes lanes) { return _cvtmask64_u64(lanes) == 0; }
  JXKVSX_AVX512 static bool same(Counts a, Counts b) {
    return _cvtmask64_u64(_mm512_cmpneq_epi8_mask(a.v, b.v)) == 0;
  }
  // Adds 1 to each count whose lane is set.
  JXKVSX_AVX512 static void addOnes(Counts& counts, Lanes lanes) {
    counts.v = _mm512_mask_add_epi8(counts.v, lanes, counts.v, _mm512_set1_epi8(1));
  }
  JXKVSX_AVX512 static std::uint64_t sum(Counts counts) {
    alignas(64) std::uint64_t parts[8];
    _mm512_store_si512(parts, _mm512_sad_epu8(counts.v, _mm512_setzero_si512()));
    std::uint64_t total = 0;
    for (const std::uint64_t part : parts) total += part;
    return total;
  }
  // The bytes of the block at p equal to `wanted`, one bit each.
  JXKVSX_AVX512 static std::uint64_t bits(const char* p, char wanted) {
    return inRegister(_cvtmask64_u64(equal(p, wanted)));
  }
};

[[gnu::flatten]] JXKVSX_AVX512 CountStop countLinesAvx512(const char* data, std::size_t size,
                                                          std::uint64_t limit, LineCount& count) {
  return countPlainRuns<Avx512Blocks>(data, size, limit, count);
}

#undef JXKVSX_AVX512VL
#undef JXKVSX_AVX512
#undef JXKVSX_AVX2
#undef JXKVSX_SSE2
#endif

#if defined(JXKVSX_NEON)
// NEON takes a plain run 16 bytes at a time, as byte lanes of all ones or zeros. It has no
// instruction that gathers one bit a lane: a block's masks are made from its bytes loaded four
// ways apart, so that lane i of the k-th vector is byte 4i + k, whose compares shift-and-insert
// into one vector (four bits a lane, twice) and narrow into a 64-bit word with bit i byte i.
struct NeonBlocks {
  using Lanes = uint8x16_t;
  using Counts = uint8x16_t;
  static constexpr std::size_t kPart = 16;

  [[gnu::always_inline]] static uint8x16_t load(const char* p) {
    return vld1q_u8(reinterpret_cast<const std::uint8_t*>(p));
  }
  [[gnu::always_inline]] static Lanes equal(const char* p, char wanted) {
    return vceqq_u8(load(p), vdupq_n_u8(static_cast<std::uint8_t>(wanted)));
  }
  [[gnu::always_inline]] static Lanes either(Lanes a, Lanes b) { return vorrq_u8(a, b); }
  [[gnu::always_inline]] static Lanes both(Lanes a, Lanes b) { return vandq_u8(a, b); }
  // The lanes of a that are not in b.
  [[gnu::always_inline]] static Lanes butNot(Lanes a, Lanes b) { return vbicq_u8(a, b); }
  // Exact for any lanes, counts too: no bit is narrowed away.
  [[gnu::always_inline]] static bool none(Lanes lanes) {
    return vmaxvq_u32(vreinterpretq_u32_u8(lanes)) == 0;
  }
  [[gnu::always_inline]] static bool same(Counts a, Counts b) { return none(veorq_u8(a, b)); }
  // Adds 1 to each count whose lane is set.
  [[gnu::always_inline]] static void addOnes(Counts& counts, Lanes lanes) {
    counts = vsubq_u8(counts, lanes);
  }
  // At most 16 lanes of 255: the widened sum fits its 16 bits.
  [[gnu::always_inline]] static std::uint64_t sum(Counts counts) { return vaddlvq_u8(counts); }
  // The bytes of the block at p equal to `wanted`, one bit each. The four masks of a block
  // share its load.
  [[gnu::always_inline]] static std::uint64_t bits(const char* p, char wanted) {
    const uint8x16x4_t bytes = vld4q_u8(reinterpret_cast<const std::uint8_t*>(p));
    const uint8x16_t w = vdupq_n_u8(static_cast<std::uint8_t>(wanted));
    // Bit 7 the lane of the vector for byte 4i + 1, bits 6 to 0 that for byte 4i; and so on,
    // until bits 7 to 4 and again 3 to 0 hold bytes 4i + 3 down to 4i.
    const uint8x16_t low = vsriq_n_u8(vceqq_u8(bytes.val[1], w), vceqq_u8(bytes.val[0], w), 1);
    const uint8x16_t high = vsriq_n_u8(vceqq_u8(bytes.val[3], w), vceqq_u8(bytes.val[2], w), 1);
    const uint8x16_t four = vsriq_n_u8(high, low, 2);
    const uint8x16_t twice = vsriq_n_u8(four, four, 4);
    // Lane 2j's high half and lane 2j + 1's low half make byte j: bits 8j to 8j + 7.
    return vget_lane_u64(vreinterpret_u64_u8(vshrn_n_u16(vreinterpretq_u16_u8(twice), 4)), 0);
  }
};

[[gnu::flatten]] CountStop countLinesNeon(const char* data, std::size_t size, std::uint64_t limit,
                                          LineCount& count) {
  return countPlainRuns<NeonBlocks>(data, size, limit, count);
}
#endif

}  // namespace

std::vector<NamedLineCounter> availableLineCounters() {
  std::vector<NamedLineCounter> counters = {{"portable", countLinesPortable}};
#if defined(JXKVSX_X86)
  const ProcessorFeatures features = processorFeatures();
  if (features.popcnt && features.sse2) counters.push_back({"sse2", countLinesSse2});
  if (features.popcnt && features.avx2) counters.push_back({"avx2", countLinesAvx2});
  if (features.popcnt && features.avx512vl) counters.push_back({"avx512vl", countLinesAvx512Vl});
  if (features.popcnt && features.avx512bw) counters.push_back({"avx512", countLinesAvx512});
#endif
#if defined(JXKVSX_NEON)
  counters.push_back({"neon", countLinesNeon});
#endif
  return counters;
}

NamedLineCounter chosenLineCounter() {
  const std::vector<NamedLineCounter> counters = availableLineCounters();
  // By what was measured, fastest first: the 512-bit kernel came last on the one processor
  // that had it (see the README). NEON is the only vector kernel of an AArch64 build.
  for (const std::string_view name : {"avx512vl", "avx2", "neon"}) {
    for (const NamedLineCounter& counter : counters) {
      if (counter.name == name) return counter;
    }
  }
  return counters.back();
}

}  // namespace jxkvsx
