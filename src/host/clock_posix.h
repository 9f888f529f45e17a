#pragma once

#include "console/clock.h"

namespace jxkvsx {

// The host's local date and time of day, to the hundredth of a second.
class HostClock : public Clock {
 public:
  // The local time now (clock_gettime and localtime_r); a leap second reads as second 59.
  ClockReading now() override;
  // Sleeps at least `milliseconds`, going on after signals; 0 or less returns at once.
  void sleepMilliseconds(int milliseconds) override;
};

}  // namespace jxkvsx
