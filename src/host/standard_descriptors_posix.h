#pragma once

namespace jxkvsx {

// Which of the standard descriptors the program was started with closed.
struct ClosedDescriptors {
  bool input = false;
  bool output = false;
  bool error = false;
};

// Opens /dev/null on each of descriptors 0, 1 and 2 that the program was started with closed, so
// that no file the run opens can take their place (and be written as if it were the screen), and
// says which they were.
ClosedDescriptors ensureStandardDescriptors();

}  // namespace jxkvsx
