#pragma once

#include "console/clock.h"

namespace jxkvsx {

// The host's local date and time of day, to the hundredth of a second.
class HostClock : public Clock {
 public:
  // The local time now (GetLocalTime), its milliseconds cut to hundredths.
  ClockReading now() override;
  // Sleeps at least `milliseconds`; 0 or less returns at once.
  void sleepMilliseconds(int milliseconds) override;
};

}  // namespace jxkvsx
