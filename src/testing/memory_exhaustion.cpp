#include "testing/memory_exhaustion.h"

#include <cstdlib>
#include <new>

namespace jxkvsx::testing {
namespace {

// The state of the test thread's memory: plain thread-locals, which need no allocation and are
// there before anything else is set up.
thread_local bool exhausted = false;
thread_local int refused = 0;

}  // namespace

void* allocate(std::size_t size);

void* allocate(std::size_t size) {
  if (exhausted) {
    ++refused;
    throw std::bad_alloc();
  }
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

void exhaustMemory() {
  exhausted = true;
  refused = 0;
}

void endMemoryExhaustion() {
  exhausted = false;
}

int refusedAllocations() {
  return refused;
}

}  // namespace jxkvsx::testing

// The replaceable allocation functions of the test program. The aligned forms keep their
// defaults: nothing under test asks for over-aligned memory.
void* operator new(std::size_t size) {
  return jxkvsx::testing::allocate(size);
}

void* operator new[](std::size_t size) {
  return jxkvsx::testing::allocate(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return jxkvsx::testing::allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return jxkvsx::testing::allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void operator delete(void* memory) noexcept {
  std::free(memory);
}

void operator delete[](void* memory) noexcept {
  std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}

void operator delete[](void* memory, std::size_t) noexcept {
  std::free(memory);
}
