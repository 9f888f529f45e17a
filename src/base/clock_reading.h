#pragma once

namespace jxkvsx {

// One reading of the local date and time of day.
struct ClockReading {
  int year = 2000;
  int month = 1;  // 1 to 12
  int day = 1;    // 1 to 31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int hundredths = 0;
};

// Seconds since midnight with hundredths, as the single-precision real the console reads.
float secondsSinceMidnight(const ClockReading& reading);

}  // namespace jxkvsx
