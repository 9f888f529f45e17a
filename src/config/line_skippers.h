#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace jxkvsx {

// The byte kernels under the text file's line reader, in the instruction sets that the build
// and the processor allow.

// The first byte in [p, end) that a line reader must look at (CR, NUL or Ctrl-Z), or `end`.
// Everything before it, LFs included, is plain text of the line.
const char* findSpecial(const char* p, const char* end);

// Counts the lines that lie wholly inside data[begin, limit) and start at `begin`, adds them to
// `lines` and returns the start of the line after the last one counted. Stops early, leaving
// the rest to the exact line reader, at a NUL, a Ctrl-Z, a CR right after an LF, or a line that
// may reach the text file's length limit. data[limit] must be readable.
using LineSkipper = std::size_t (*)(const char* data, std::size_t begin, std::size_t limit,
                                    std::uint64_t& lines);

// The skippers take bytes this many at a time: a shorter stretch they leave whole.
inline constexpr std::size_t kLineSkipperBlock = 64;

// Every line skipper of this build that the processor can run, the portable one first and the
// fastest last. Tests hold them all to the same results.
std::vector<LineSkipper> availableLineSkippers();

// The last of availableLineSkippers: the one the count pass uses.
LineSkipper fastestLineSkipper();

}  // namespace jxkvsx
