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

}  // namespace jxkvsx
