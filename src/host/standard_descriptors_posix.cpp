#include "host/standard_descriptors_posix.h"

#include <fcntl.h>
#include <unistd.h>

namespace jxkvsx {

void ensureStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) == -1) {
      const int opened = ::open("/dev/null", O_RDWR);
      if (opened > 2) ::close(opened);
    }
  }
}

}  // namespace jxkvsx
