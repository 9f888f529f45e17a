#pragma once

// What the fuzz targets make of their input: a few fixed fields taken from its front (so that
// fuzz/seeds can write them), and files described by a repeat count, so that a short input
// stands for a line of 32,767 bytes or a file several read buffers long.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace jxkvsx::fuzzing {

// The longest file an input may describe: past the first read buffer into the second, and past
// ten lines at the length limit. Longer files only slow the fuzzing.
inline constexpr std::size_t kFileLimit = std::size_t{320} * 1024;

// A host read piece for a file: the fuzzer's choice (0 for whole reads), but no smaller than
// needed for 2,048 reads of the whole file, which keeps a run fast.
inline std::size_t readPieceFor(std::size_t chosen, std::size_t fileSize) {
  return chosen == 0 ? 0 : std::max(chosen, fileSize / 2048);
}

inline void check(bool condition) {
  if (!condition) std::abort();
}

// Takes fields from the front of the input; past its end every field is 0 and every text empty.
class InputReader {
 public:
  InputReader(const std::uint8_t* data, std::size_t size)
      : rest_(reinterpret_cast<const char*>(data), size) {}

  std::uint8_t u8() {
    if (rest_.empty()) return 0;
    const auto value = static_cast<std::uint8_t>(rest_.front());
    rest_.remove_prefix(1);
    return value;
  }
  // Little-endian.
  std::uint16_t u16() {
    const std::uint16_t low = u8();
    return static_cast<std::uint16_t>(low | (u8() << 8));
  }
  std::string_view bytes(std::size_t count) {
    const std::string_view taken = rest_.substr(0, count);
    rest_.remove_prefix(taken.size());
    return taken;
  }
  // A text of up to `limit` bytes: a length byte, then the bytes.
  std::string_view text(std::size_t limit) { return bytes(std::min<std::size_t>(u8(), limit)); }
  std::string_view rest() { return bytes(rest_.size()); }

 private:
  std::string_view rest_;
};

// A file of `head`, then `middle` repeated, then the rest of the input: the fields are the
// repeat count, then the lengths of the head and of the middle (each then taken from the input).
// The repeat count is cut so that the file stays within kFileLimit.
inline std::string takeFile(InputReader& input) {
  const std::size_t repeat = input.u16();
  const std::size_t headLength = input.u16();
  const std::size_t middleLength = input.u16();
  const std::string_view head = input.bytes(headLength);
  const std::string_view middle = input.bytes(middleLength);
  const std::string_view tail = input.rest();
  const std::size_t room = kFileLimit - std::min(kFileLimit, head.size() + tail.size());
  const std::size_t times = middle.empty() ? 0 : std::min(repeat, room / middle.size());
  const std::size_t repeated = times * middle.size();
  std::string file(head.size() + repeated + tail.size(), '\0');
  char* const start = file.data() + head.size();
  head.copy(file.data(), head.size());
  // The middle once, then the copies made so far doubled: a few copies instead of one for each
  // repetition, which a long line of one byte repeated made the slowest part of a run.
  if (times != 0) middle.copy(start, middle.size());
  for (std::size_t done = middle.size(); done < repeated; done *= 2) {
    std::memcpy(start + done, start, std::min(done, repeated - done));
  }
  tail.copy(start + repeated, tail.size());
  return file;
}

}  // namespace jxkvsx::fuzzing
