#pragma once

// The run page as the console's model holds it at the points of a run that tests look at.

#include "console/page.h"

namespace jxkvsx::testing {

// Right after the welcome screen is drawn.
Page welcomeRunPage();
// Right after the analysis window is drawn (after the welcome screen), with "Gathering data".
Page analysisWindowRunPage();
// The analysis window once the gauge is prepared for `lineTotal` and `linesScanned` lines are
// scanned.
Page gaugeRunPage(int lineTotal, int linesScanned);

}  // namespace jxkvsx::testing
