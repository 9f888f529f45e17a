/*
 * Reads the system's real-time clock as local calendar fields, and waits by nanosleep.
 */
#include "host/clock_posix.h"

#include <time.h>

#include <cerrno>

namespace jxkvsx {

ClockReading HostClock::now() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  ClockReading reading;
  reading.year = local.tm_year + 1900;
  reading.month = local.tm_mon + 1;
  reading.day = local.tm_mday;
  reading.hour = local.tm_hour;
  reading.minute = local.tm_min;
  // Seconds since midnight must stay below a day's worth.
  reading.second = local.tm_sec > 59 ? 59 : local.tm_sec;
  // A hundredth is 10,000,000 ns, so 999,999,999 ns gives 99.
  reading.hundredths = static_cast<int>(now.tv_nsec / 10'000'000);
  return reading;
}

void HostClock::sleepMilliseconds(int milliseconds) {
  if (milliseconds <= 0) return;
  timespec left{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1'000'000};
  // An interrupted nanosleep writes the unslept time back into `left`, so a retry waits only for
  // the rest.
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

}  // namespace jxkvsx
