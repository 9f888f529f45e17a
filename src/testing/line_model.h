#pragma once

// The text file's line rules read one byte at a time, exactly as they are stated, for holding
// the fast line reader and the count kernels to them. It shares nothing with the product's
// reader: no buffer, no kernel, only the rules.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace jxkvsx::testing {

// Where the host stops delivering a file's bytes: a read that would start at `offset` or later
// fails with `error` (a program error number, as the reader reports it). None by default.
struct ReadFailure {
  std::size_t offset = std::numeric_limits<std::size_t>::max();
  int error = 0;
};

// One file open for input, read by the rules.
class LineModel {
 public:
  explicit LineModel(std::string_view bytes, ReadFailure failure = {});

  // The next line without its line end and NULs. Raises RunError 62 when no byte is left, 5
  // when the line reaches 32,767 bytes, and the failure's error for a byte it cannot read.
  std::string readLine();
  // Reads the next line as readLine does, by the same rules and with the same errors, but keeps
  // none of it.
  void skipLine();
  // True when no further line can be read. Consumes nothing.
  bool atEnd();

 private:
  // The byte at the reading position, or none at the physical end of the file.
  std::optional<char> next() const;
  // readLine's rules, handing each stored byte to `store`, which returns how many the line
  // holds now.
  template <class Store>
  void takeLine(Store store);

  std::string_view bytes_;
  ReadFailure failure_;
  std::size_t position_ = 0;
  bool dataAvailable_ = true;
};

// The lines of `bytes`, read until the end test reports the end, and the error that stopped
// the reading (0 when none). `lines` holds the first `kept` of them (every one from
// modelReadAll); `count` is how many were read.
struct ModelReading {
  std::vector<std::string> lines;
  std::uint64_t count = 0;
  int error = 0;
};
ModelReading modelReadAll(std::string_view bytes, ReadFailure failure = {});
// The same reading, the bytes read once, holding only the first `kept` lines: those past them
// are read by the same rules and counted, and the reading stops after `readAtMost` lines.
ModelReading modelRead(std::string_view bytes, std::size_t kept, ReadFailure failure = {},
                       std::uint64_t readAtMost = std::numeric_limits<std::uint64_t>::max());

// The count pass by its rules: two lines read and dropped, then one line read and counted
// before each end test, until the end. The count is not capped. 0 with the error number when
// an error ended it.
struct ModelCount {
  std::uint64_t count = 0;
  int error = 0;
  friend bool operator==(const ModelCount&, const ModelCount&) = default;
};
ModelCount modelCountPass(std::string_view bytes, ReadFailure failure = {});
// What the count pass gives on the bytes of `reading`, without reading them again: the count
// pass reads the lines the end test lets through, but its first three without asking, so an
// error stops it wherever it comes and fewer than three lines end in 62.
ModelCount countPassOf(const ModelReading& reading);

// A file's bytes for holding a line reader to the model, with what they are.
struct LineInput {
  std::string name;
  std::string bytes;
};

// The line rules' hard cases where the count kernels' blocks meet: every edge case alone,
// after three lines, and at each offset of a 64-byte block with lines after it; runs of CR LF
// pairs longer than a block; lines of 32,766 and 32,767 stored bytes, with and without NUL runs
// and with LF CR and LF NUL CR at their end, ended by CR LF, CR, Ctrl-Z or the end of the
// file, starting at each offset of a block.
std::vector<LineInput> trickyLineInputs();

// `size` random bytes, most of them CR, LF, NUL and Ctrl-Z; with `longLines`, mostly text and
// NULs with few line ends, so that some lines reach the length limit.
std::string randomLineBytes(std::mt19937& random, std::size_t size, bool longLines = false);

}  // namespace jxkvsx::testing
