#pragma once

namespace jxkvsx {

// Opens /dev/null on each of descriptors 0, 1 and 2 that the program was started with closed, so
// that no file the run opens can take their place (and be written as if it were the screen).
void ensureStandardDescriptors();

}  // namespace jxkvsx
