#pragma once

#include <array>
#include <cstdint>

#include "console/text_console.h"

namespace jxkvsx {

inline constexpr int kGaugeSteps = 50;

struct ProgressGauge {
  // Mark s (index s - 1): the value of linesScanned at which step s is drawn.
  std::array<std::int32_t, kGaugeSteps> gaugeMarks{};
  // The next step to draw: 1 after preparation, 51 once all 50 are drawn.
  std::int16_t gaugeStep = 0;
};

// Replaces the caption "Gathering data" by "Progress" and computes the marks from lineTotal.
void prepareGauge(TextConsole& console, ProgressGauge& gauge, std::int16_t lineTotal);

// Draws the next step when linesScanned meets its mark exactly, lighting the scale labels.
void advanceGauge(TextConsole& console, ProgressGauge& gauge, std::int16_t linesScanned);

}  // namespace jxkvsx
