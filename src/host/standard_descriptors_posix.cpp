/*
 * Fills closed descriptors from 0 upward, relying on open returning the lowest free number, so
 * each gap gets /dev/null itself.
 */
#include "host/standard_descriptors_posix.h"

#include <fcntl.h>
#include <unistd.h>

namespace jxkvsx {

ClosedDescriptors ensureStandardDescriptors() {
  bool closed[3] = {false, false, false};
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) == -1) {
      closed[fd] = true;
      const int opened = ::open("/dev/null", O_RDWR);
      if (opened > 2) ::close(opened);
    }
  }
  return ClosedDescriptors{closed[0], closed[1], closed[2]};
}

}  // namespace jxkvsx
