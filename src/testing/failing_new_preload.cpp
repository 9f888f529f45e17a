// Loaded into the real program by the tests (LD_PRELOAD): the program's operator new, which
// refuses the allocation whose number JXKVSX_FAIL_NEW_AT gives (counted from 1 at the program's
// start) with std::bad_alloc, as a machine out of memory would, and then creates the file that
// JXKVSX_FAIL_NEW_MARK names, so that the test knows the run got that far. Every other
// allocation is malloc's.

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <new>

namespace {

long allocations = 0;

long refusedAllocation() {
  static const long refused = [] {
    const char* number = std::getenv("JXKVSX_FAIL_NEW_AT");
    return number != nullptr ? std::strtol(number, nullptr, 10) : 0L;
  }();
  return refused;
}

void* allocate(std::size_t size) {
  if (++allocations == refusedAllocation()) {
    if (const char* mark = std::getenv("JXKVSX_FAIL_NEW_MARK"); mark != nullptr) {
      const int fd = ::open(mark, O_WRONLY | O_CREAT, 0644);
      if (fd >= 0) ::close(fd);
    }
    throw std::bad_alloc();
  }
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) {
  return allocate(size);
}
void* operator new[](std::size_t size) {
  return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void operator delete(void* block) noexcept {
  std::free(block);
}
void operator delete[](void* block) noexcept {
  std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
  std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  std::free(block);
}
