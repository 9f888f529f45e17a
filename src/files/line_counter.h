#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace jxkvsx {

// The byte kernels under the text file's line reader, in the instruction sets that the build
// and the processor allow.

// The bytes the line rules look at: CR ends a line (an LF right after it goes with it), an LF
// alone is text, a NUL is dropped from the stored line, a Ctrl-Z ends the file's data.
inline constexpr char kCr = '\r';
inline constexpr char kLf = '\n';
inline constexpr char kNul = '\0';
inline constexpr char kCtrlZ = '\x1a';

// The first byte in [p, end) that a line reader must look at (CR, NUL or Ctrl-Z), or `end`.
// Everything before it, LFs included, is plain text of the line.
const char* findSpecial(const char* p, const char* end);

// What the count kernel carries from one stretch of bytes to the next. Everything starts at 0
// at the line start where the counting begins.
struct LineCount {
  // CRs that ended a line.
  std::uint64_t lineEnds = 0;
  // Bytes taken.
  std::uint64_t offset = 0;
  // The bytes stored so far of the line being read: after the last line end and the LF taken
  // with it, but for NULs.
  std::uint64_t lineStored = 0;
  // 1 when the byte before offset is an LF.
  std::uint64_t lfBefore = 0;
  // Bit 0 set when the byte at offset - 2 ended a line, bit 1 when the one at offset - 1 did.
  std::uint64_t endsBefore = 0;
  friend bool operator==(const LineCount&, const LineCount&) = default;
};

// How a stretch given to the count kernel ended.
enum class CountStop {
  // Every byte was taken; the count goes on with the next stretch.
  more,
  // A Ctrl-Z, at the stretch's offset: the end of the file's data.
  ctrlZ,
  // A line reached the line limit.
  lineTooLong,
};

// Counts the bytes [data, data + size) after those already counted in `count`, by the line
// reader's rules: which CRs end a line (one right after an LF of the same line does not), the
// LF taken with a line end, NULs that are not stored, and Ctrl-Z. A line whose stored bytes
// reach `lineLimit` (at least kLineCounterBlock) stops the count. On a Ctrl-Z `count` stops at
// it; on a line too long `count` is left partly updated. No byte outside the stretch is read.
using LineCounter = CountStop (*)(const char* data, std::size_t size, std::uint64_t lineLimit,
                                  LineCount& count);

// The lines of the data counted so far, taken as the whole file from the counting's start: one
// per line end, and the last line if bytes follow the last line end.
std::uint64_t linesCounted(const LineCount& count);

// The kernels take bytes this many at a time, each block exactly; the wider kernels take runs of
// plain blocks (every CR ends a line) faster. Fewer bytes at a stretch's end are one block.
inline constexpr std::size_t kLineCounterBlock = 64;

// A line counter and the name a benchmark chooses it by.
struct NamedLineCounter {
  const char* name;  // "portable", "sse2", "avx2", "avx512vl", "avx512" or "neon"
  LineCounter counter;
};

// Every line counter of this build that the processor can run, the portable one first and the
// widest last. Tests hold them all to the same results.
std::vector<NamedLineCounter> availableLineCounters();

// The one of availableLineCounters that the count pass uses: the fastest measured, which is
// AVX2's with AVX-512's ternary logic on 256-bit vectors where the processor has that, else
// AVX2 (the kernel on 512-bit vectors was the slower on the one processor that had them); on
// AArch64, NEON's.
NamedLineCounter chosenLineCounter();

}  // namespace jxkvsx
