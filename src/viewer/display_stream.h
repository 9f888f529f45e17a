#pragma once

// Shows a display file as it is read, in memory that does not grow with the file: the scanner
// (display_codes) tells what each piece of the file holds, the layout (display_layout) makes
// rows of cells of them from the screen's start (screen_start) on, and a renderer turns each
// row into terminal output, plain UTF-8 text or an HTML page, written to its sink as it fills.

#include <cstddef>

#include "files/file_system.h"
#include "viewer/row_renderer.h"

namespace jxkvsx {

// The most that is held of a file that cannot be read twice: its bytes after its last
// "@CLS@", which may come last.
inline constexpr std::size_t kHoldLimit = std::size_t{8} << 20;

struct ShowResult {
  enum class Outcome { shown, readFailed, tooMuchToHold, writeFailed };
  Outcome outcome = Outcome::shown;
  // For readFailed: the host's error, of a read or of going back to the screen's start.
  HostError error = HostError::none;
};

// Shows `file` through `renderer`: begin, the rows from the file's last "@CLS@" on (or from its
// start), end. A regular file that can go back to its start (ReadHandle::seekTo) is read once
// to find where that is and again from there, so it may be of any size. Any other is read once
// and held from its last "@CLS@" on, up to `holdLimit` bytes; beyond that nothing is shown
// (tooMuchToHold). A failed write stops the reading (writeFailed).
ShowResult showDisplayFile(ReadHandle& file, RowRenderer& renderer,
                           std::size_t holdLimit = kHoldLimit);

}  // namespace jxkvsx
