#include "host/clock_posix.h"

#include <time.h>

#include <gtest/gtest.h>

namespace jxkvsx {
namespace {

TEST(HostClock, ReadsTheLocalTimeOfDay) {
  HostClock clock;
  // time() reads the kernel's coarse clock, which may lag a few milliseconds behind the clock
  // the program reads, so the bounds come from the same clock.
  const auto realSeconds = [] {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec;
  };
  const time_t before = realSeconds();
  const ClockReading reading = clock.now();
  const time_t after = realSeconds();
  bool matched = false;
  for (time_t t = before; t <= after; ++t) {
    tm local{};
    localtime_r(&t, &local);
    matched =
        matched || (reading.year == local.tm_year + 1900 && reading.month == local.tm_mon + 1 &&
                    reading.day == local.tm_mday && reading.hour == local.tm_hour &&
                    reading.minute == local.tm_min && reading.second == local.tm_sec);
  }
  EXPECT_TRUE(matched) << reading.year << "-" << reading.month << "-" << reading.day << " "
                       << reading.hour << ":" << reading.minute << ":" << reading.second;
  EXPECT_GE(reading.hundredths, 0);
  EXPECT_LE(reading.hundredths, 99);
}

}  // namespace
}  // namespace jxkvsx
