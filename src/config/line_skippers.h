#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace jxkvsx {

// Counts the lines that lie wholly inside data[begin, limit) and start at `begin`, adds them to
// `lines` and returns the start of the line after the last one counted. Stops early, leaving
// the rest to the exact line reader, at a NUL, a Ctrl-Z, a CR right after an LF, or a line that
// may reach the length limit. data[limit] must be readable.
using LineSkipper = std::size_t (*)(const char* data, std::size_t begin, std::size_t limit,
                                    std::uint64_t& lines);

// Every line skipper of this build that the processor can run, the portable one first. The
// count pass uses the last; tests hold them all to the same results.
std::vector<LineSkipper> availableLineSkippers();

}  // namespace jxkvsx
