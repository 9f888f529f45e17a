/*
 * Counts whole seconds in integers and turns to single precision only to add hundredths.
 */
#include "base/clock_reading.h"

namespace jxkvsx {

float secondsSinceMidnight(const ClockReading& reading) {
  const int whole = reading.hour * 3600 + reading.minute * 60 + reading.second;
  return static_cast<float>(whole) + static_cast<float>(reading.hundredths) / 100.0f;
}

}  // namespace jxkvsx
