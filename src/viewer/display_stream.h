#pragma once

// Shows a display file as it is read, in memory that does not grow with the file.

#include <cstddef>
#include <cstdint>

#include "viewer/display_file.h"

namespace jxkvsx {

// A display file being read.
class DisplaySource {
 public:
  virtual ~DisplaySource() = default;
  // Reads up to `size` bytes into `buffer`: how many, 0 at the end, or minus an errno value.
  virtual std::int64_t read(char* buffer, std::size_t size) = 0;
  // Goes on reading from byte `offset` of the file; false when the file cannot be read again
  // (a pipe, a terminal, a device).
  virtual bool restartAt(std::uint64_t offset) = 0;
};

// The most that is held of a file that cannot be read twice: its bytes after its last
// "@CLS@", which may come last.
inline constexpr std::size_t kHoldLimit = std::size_t{8} << 20;

struct ShowResult {
  enum class Outcome { shown, readFailed, tooMuchToHold, writeFailed };
  Outcome outcome = Outcome::shown;
  // For readFailed: the errno value.
  int error = 0;
};

// Shows the file through `renderer`: begin, the rows from the file's last "@CLS@" on (or from
// its start), end. A file that can be read twice is read once to find where that is and again
// from there, so it may be of any size. One that cannot is held from its last "@CLS@" on, up to
// `holdLimit` bytes; beyond that nothing is shown (tooMuchToHold). A failed write stops the
// reading (writeFailed).
ShowResult showDisplayFile(DisplaySource& source, RowRenderer& renderer,
                           std::size_t holdLimit = kHoldLimit);

}  // namespace jxkvsx
