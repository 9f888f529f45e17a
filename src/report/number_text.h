#pragma once

#include <cstdint>
#include <string>

#include "base/clock_reading.h"

namespace jxkvsx {

// " 7", "-5": a blank or "-", then the digits.
std::string integerText(std::int16_t n);
// integerText and one blank.
std::string integerItem(std::int16_t n);
// " .12", " 150", " 1.5": a blank or "-", then the exact value rounded to 7 significant digits
// (half up), no zero before the point. Raises 6 for an infinity or not-a-number.
std::string realText(float x);
// realText and one blank.
std::string realItem(float x);
// 8 - (length of integerText) blanks, so that a count's item and spacing fill 9 columns.
std::string countSpacing(std::int16_t count);
// "MM-DD-YYYY".
std::string dateText(const ClockReading& reading);
// "HH:MM:SS", hundredths rounded half up into the seconds; 24:00:00 is possible.
std::string timeText(const ClockReading& reading);

}  // namespace jxkvsx
