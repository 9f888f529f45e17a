/*
 * Brackets one clock reading between two readings of the C library's time, and accepts it if its
 * fields equal the local time of a second in that span.
 */
#include "host/clock_windows.h"

#include <gtest/gtest.h>

#include <ctime>

namespace jxkvsx {
namespace {

TEST(HostClock, ReadsTheLocalTimeOfDay) {
  HostClock clock;
  const std::time_t before = std::time(nullptr);
  const ClockReading reading = clock.now();
  const std::time_t after = std::time(nullptr);
  bool matched = false;
  // Both ends count, as the second may turn over between the calls.
  for (std::time_t t = before; t <= after; ++t) {
    std::tm local{};
    localtime_s(&local, &t);
    matched =
        matched || (reading.year == local.tm_year + 1900 && reading.month == local.tm_mon + 1 &&
                    reading.day == local.tm_mday && reading.hour == local.tm_hour &&
                    reading.minute == local.tm_min && reading.second == local.tm_sec);
  }
  EXPECT_TRUE(matched) << reading.year << "-" << reading.month << "-" << reading.day << " "
                       << reading.hour << ":" << reading.minute << ":" << reading.second;
  // Milliseconds 0 to 999 divided by 10 give 0 to 99.
  EXPECT_GE(reading.hundredths, 0);
  EXPECT_LE(reading.hundredths, 99);
}

}  // namespace
}  // namespace jxkvsx
