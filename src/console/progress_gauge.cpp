#include "console/progress_gauge.h"

#include <string>
#include <string_view>

#include "console/screens.h"

namespace jxkvsx {
namespace {

// A scale label relit when gaugeStep becomes `afterStep`.
struct GaugeLabel {
  int afterStep;
  analysisWindow::ScaleLabel label;
};

constexpr GaugeLabel kLabels[] = {{2, analysisWindow::scaleLabels[0]},
                                  {25, analysisWindow::scaleLabels[1]},
                                  {50, analysisWindow::scaleLabels[2]}};

constexpr std::string_view kStepBlock = "\xB2";

}  // namespace

void prepareGauge(TextConsole& console, ProgressGauge& gauge, std::int16_t lineTotal) {
  // The blanks keep the caption's colours, still in force from the analysis window.
  console.moveCursor(analysisWindow::captionRow, analysisWindow::captionColumn);
  console.writeText(std::string(analysisWindow::captionWidth, ' '));
  console.endLine();
  console.setColours(14, 1);
  console.moveCursor(analysisWindow::captionRow, analysisWindow::progressCaptionColumn);
  console.writeText("Progress");
  console.endLine();
  for (int s = 1; s <= kGaugeSteps; ++s) {
    gauge.gaugeMarks[static_cast<std::size_t>(s - 1)] =
        static_cast<std::int32_t>(lineTotal) * s / kGaugeSteps;
  }
  gauge.gaugeStep = 1;
}

void advanceGauge(TextConsole& console, ProgressGauge& gauge, std::int16_t linesScanned) {
  // An unprepared gauge (step 0) has no mark to meet, nor has one past its last step.
  if (gauge.gaugeStep < 1 || gauge.gaugeStep > kGaugeSteps) return;
  if (static_cast<std::int32_t>(linesScanned) !=
      gauge.gaugeMarks[static_cast<std::size_t>(gauge.gaugeStep - 1)]) {
    return;
  }
  console.moveCursor(analysisWindow::gaugeRow,
                     analysisWindow::gaugeFirstColumn + gauge.gaugeStep - 1);
  console.setColours(13, 0);
  console.writeText(kStepBlock);
  console.endLine();
  console.setColours(15, 0);
  ++gauge.gaugeStep;
  for (const GaugeLabel& entry : kLabels) {
    if (entry.afterStep != gauge.gaugeStep) continue;
    placeText(console, entry.label.column, analysisWindow::labelRow, 7, 1);
    console.writeText(entry.label.text);
    console.endLine();
  }
}

}  // namespace jxkvsx
