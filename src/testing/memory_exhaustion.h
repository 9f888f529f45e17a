#pragma once

// Memory that runs out on demand, for the tests of what a run does then. The test program's
// operator new is replaced: it fails with std::bad_alloc while exhaustion is on for the thread,
// and otherwise allocates as usual.

namespace jxkvsx::testing {

// From now on every allocation by operator new on this thread fails with std::bad_alloc.
void exhaustMemory();
// Allocations work again.
void endMemoryExhaustion();
// How many allocations were refused on this thread since exhaustMemory.
int refusedAllocations();

}  // namespace jxkvsx::testing
