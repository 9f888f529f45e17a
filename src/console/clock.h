#pragma once

#include "base/clock_reading.h"

namespace jxkvsx {

class Clock {
 public:
  virtual ~Clock() = default;
  // The local date and time now.
  virtual ClockReading now() = 0;
  // Sleeps; a fake clock advances instead.
  virtual void sleepMilliseconds(int milliseconds) = 0;
};

// The console's clock reading: seconds since midnight with hundredths, as a single-precision
// real, from 0 up to (not including) the seconds of a day.
inline float clockSeconds(Clock& clock) {
  return secondsSinceMidnight(clock.now());
}

}  // namespace jxkvsx
