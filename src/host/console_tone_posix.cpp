#include "host/console_tone_posix.h"

#include <sys/ioctl.h>

#ifdef __linux__
#include <linux/kd.h>
#endif

namespace jxkvsx {

#ifdef __linux__

namespace {

// The clock of the PC's timer, whose divisor sets the tone's pitch.
constexpr long kTimerHertz = 1193180;

}  // namespace

std::unique_ptr<HostConsoleTone> HostConsoleTone::ofTerminal(int fd) {
  char type = 0;
  if (::ioctl(fd, KDGKBTYPE, &type) != 0) return nullptr;
  return std::unique_ptr<HostConsoleTone>(new HostConsoleTone(fd));
}

bool HostConsoleTone::sound(int hertz, int milliseconds) {
  if (hertz <= 0 || milliseconds <= 0) return false;
  // The length in milliseconds above, the timer's divisor below.
  const unsigned long divisor = static_cast<unsigned long>(kTimerHertz / hertz) & 0xFFFF;
  const unsigned long tone = (static_cast<unsigned long>(milliseconds & 0xFFFF) << 16) | divisor;
  return ::ioctl(fd_, KDMKTONE, tone) == 0;
}

void HostConsoleTone::silence() {
  ::ioctl(fd_, KDMKTONE, 0UL);
}

#else

std::unique_ptr<HostConsoleTone> HostConsoleTone::ofTerminal(int) {
  return nullptr;
}

bool HostConsoleTone::sound(int, int) {
  return false;
}

void HostConsoleTone::silence() {}

#endif

}  // namespace jxkvsx
