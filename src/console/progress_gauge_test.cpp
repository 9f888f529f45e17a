/*
 * Tests the progress gauge on a real console page with the analysis window already drawn. Each
 * test calls prepareGauge once, which computes the marks, then feeds advanceGauge rising line
 * numbers from 1 where it needs steps drawn, and reads characters and colours back from page 1.
 * The cases centre on line totals around 50, the number of steps, where whole-number division
 * makes marks zero, equal or unevenly spaced.
 */
#include "console/progress_gauge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/screens.h"
#include "testing/console_rig.h"
#include "testing/screen_text.h"

namespace jxkvsx {
namespace {

using testing::backgroundMap;
using testing::ConsoleRig;
using testing::golden;
using testing::screenText;

// The byte "\xB2" that advanceGauge writes for a step.
constexpr std::uint8_t kBlock = 178;
constexpr std::uint8_t kShade = 176;

// The analysis window drawn on the run page, as the gauge finds it.
struct Rig : ConsoleRig {
  // The window must come first: prepareGauge blanks the old caption in whatever colours the
  // drawing left in force.
  Rig() : ConsoleRig({.onRunPage = true}) { drawAnalysisWindow(console); }
  const Page& page() const { return console.page(1); }
};

// Drawn steps counted from column 15 on; fails on a drawn step after an undrawn one, and on an
// undrawn step that is not the track.
int stepsDrawn(const Page& page) {
  int drawn = 0;
  for (int s = 1; s <= kGaugeSteps; ++s) {
    const Cell& cell = page.cellAt(10, s + 14);
    if (cell.character != kBlock) {
      // Step 50 falls in column 64, one past the track's end in column 63, so its undrawn cell
      // holds no shade to compare.
      if (s < kGaugeSteps) {
        EXPECT_EQ(cell, (Cell{kShade, {9, 0}})) << "track under step " << s;
      }
      continue;
    }
    // With no gap so far, exactly s - 1 steps were counted before step s.
    EXPECT_EQ(drawn, s - 1) << "step " << s << " drawn after a gap";
    EXPECT_EQ(cell.colours, (Colours{13, 0})) << "step " << s;
    ++drawn;
  }
  return drawn;
}

TEST(ProgressGauge, MarksAreTheWholeQuotientOfLineTotalTimesStepBy50) {
  struct Case {
    std::int16_t lineTotal;
    std::int32_t mark1, mark2, mark3, mark25, mark49, mark50;
  };
  // The quotient is cut, not rounded: for 75 lines, mark 3 is 75 * 3 / 50 = 4 (from 4.5) and mark
  // 25 is 37 (from 37.5). Below 50 lines the first marks are 0.
  const Case cases[] = {
      {1, 0, 0, 0, 0, 0, 1},           {10, 0, 0, 0, 5, 9, 10},   {49, 0, 1, 2, 24, 48, 49},
      {50, 1, 2, 3, 25, 49, 50},       {51, 1, 2, 3, 25, 49, 51}, {75, 1, 3, 4, 37, 73, 75},
      {300, 6, 12, 18, 150, 294, 300},
  };
  for (const Case& c : cases) {
    Rig rig;
    ProgressGauge gauge;
    prepareGauge(rig.console, gauge, c.lineTotal);
    const auto& m = gauge.gaugeMarks;
    EXPECT_EQ(m[0], c.mark1) << "case " << c.lineTotal;
    EXPECT_EQ(m[1], c.mark2) << "case " << c.lineTotal;
    EXPECT_EQ(m[2], c.mark3) << "case " << c.lineTotal;
    EXPECT_EQ(m[24], c.mark25) << "case " << c.lineTotal;
    EXPECT_EQ(m[48], c.mark49) << "case " << c.lineTotal;
    EXPECT_EQ(m[49], c.mark50) << "case " << c.lineTotal;
    // advanceGauge looks only at the next mark while the line numbers rise, so a mark lower than
    // the one before it could not be met any more.
    for (std::size_t i = 1; i < m.size(); ++i) {
      EXPECT_LE(m[i - 1], m[i]) << "case " << c.lineTotal << " mark " << i + 1;
    }
    EXPECT_EQ(gauge.gaugeStep, 1) << "case " << c.lineTotal;
  }
}

TEST(ProgressGauge, PrepareReplacesTheCaption) {
  Rig rig;
  ProgressGauge gauge;
  prepareGauge(rig.console, gauge, 120);
  // From column 9 to column 70, borders included: "Progress" stands in columns 36 to 43 with 26
  // blanks on either side.
  EXPECT_EQ(rig.page().rowText(8).substr(8, 62),
            "\xB3" + std::string(26, ' ') + "Progress" + std::string(26, ' ') + "\xB3");
  // Reaches beyond both ends of the word, so the blanks written over the old caption are checked
  // for their colours too.
  for (int c = 33; c <= 49; ++c) {
    EXPECT_EQ(rig.page().cellAt(8, c).colours, (Colours{14, 1})) << "column " << c;
  }
  EXPECT_EQ(rig.console.colours(), (Colours{14, 1}));
}

TEST(ProgressGauge, StepsAndLabelsFollowTheScannedLines) {
  struct Checkpoint {
    int line;
    int steps;
  };
  struct Case {
    std::int16_t lineTotal;
    std::vector<Checkpoint> checkpoints;  // in rising order of line
  };
  const Case cases[] = {
      {49, {{1, 0}, {49, 0}, {50, 0}}},
      {50, {{1, 1}, {2, 2}, {23, 23}, {24, 24}, {48, 48}, {49, 49}, {50, 50}, {51, 50}}},
      {51, {{49, 49}, {50, 49}, {51, 50}, {52, 50}}},
      {75, {{1, 1}, {2, 1}, {3, 2}, {4, 3}, {5, 3}, {6, 4}, {74, 49}, {75, 50}, {76, 50}}},
      {300, {{5, 0}, {6, 1}, {11, 1}, {12, 2}, {100, 16}, {299, 49}, {300, 50}, {301, 50}}},
  };
  for (const Case& c : cases) {
    Rig rig;
    ProgressGauge gauge;
    prepareGauge(rig.console, gauge, c.lineTotal);
    // Carries on from one checkpoint to the next, so that every line number is passed once and in
    // order; a skipped one could be a mark, and the gauge would stop there.
    int line = 0;
    for (const Checkpoint& point : c.checkpoints) {
      while (line < point.line) advanceGauge(rig.console, gauge, static_cast<std::int16_t>(++line));
      const std::string name = std::to_string(c.lineTotal) + " after line " + std::to_string(line);
      EXPECT_EQ(stepsDrawn(rig.page()), point.steps) << "case " << name;
      EXPECT_EQ(gauge.gaugeStep, point.steps + 1) << "case " << name;
      // "0" lights after step 1, "50" after step 24, "100" after step 49.
      const Colours lit{7, 1};
      const Colours unlit{0, 1};
      // "0" stands in column 15, "50" in columns 38 and 39, and "100" from 62 to 64, of which the
      // two ends are checked.
      EXPECT_EQ(rig.page().cellAt(12, 15).colours, point.steps >= 1 ? lit : unlit)
          << "case " << name;
      EXPECT_EQ(rig.page().cellAt(12, 38).colours, point.steps >= 24 ? lit : unlit)
          << "case " << name;
      EXPECT_EQ(rig.page().cellAt(12, 39).colours, point.steps >= 24 ? lit : unlit)
          << "case " << name;
      EXPECT_EQ(rig.page().cellAt(12, 62).colours, point.steps >= 49 ? lit : unlit)
          << "case " << name;
      EXPECT_EQ(rig.page().cellAt(12, 64).colours, point.steps >= 49 ? lit : unlit)
          << "case " << name;
    }
  }
}

TEST(ProgressGauge, FullGaugeStandsOnePastTheTrack) {
  Rig rig;
  ProgressGauge gauge;
  prepareGauge(rig.console, gauge, 50);
  for (std::int16_t line = 1; line <= 51; ++line) advanceGauge(rig.console, gauge, line);
  EXPECT_EQ(screenText(rig.page()), golden(R"(



        ┌────────────────────────────────────────────────────────────┐
        │                                                            │
        │                  JX KVSX Analyzer  v1.0                    │
        │                                                            │
        │                          Progress                          │
        │                                                            │
        │     ▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓     │
        │                                                            │
        │     0                      50                      100     │
        │                                                            │
        └────────────────────────────────────────────────────────────┘











)"));
  EXPECT_EQ(gauge.gaugeStep, 51);
}

// Clearing the page fills it with the background in force, so the outcome depends on whether a
// step was drawn. prepareGauge leaves {14, 1}; a drawn step leaves {15, 0} unless a label is lit
// after it, and step 50 lights none.
TEST(ProgressGauge, ColoursLeftInForceDecideTheClearedPage) {
  struct Case {
    std::int16_t lineTotal;
    int linesScanned;
    Colours left;
    std::string background;
  };
  const std::string black(kRows, '\n');
  std::string blue;
  for (int r = 1; r <= kRows; ++r) blue += std::string(kColumns, '1') + "\n";
  const Case cases[] = {
      {50, 51, {15, 0}, black},
      {300, 301, {15, 0}, black},
      {49, 50, {14, 1}, blue},
      {300, 5, {14, 1}, blue},
  };
  for (const Case& c : cases) {
    Rig rig;
    ProgressGauge gauge;
    prepareGauge(rig.console, gauge, c.lineTotal);
    for (int line = 1; line <= c.linesScanned; ++line) {
      advanceGauge(rig.console, gauge, static_cast<std::int16_t>(line));
    }
    const std::string name =
        std::to_string(c.lineTotal) + " after " + std::to_string(c.linesScanned);
    // Read before the page is cleared, to show the colours the gauge itself left.
    EXPECT_EQ(rig.console.colours(), c.left) << "case " << name;
    clearRunPage(rig.console);
    EXPECT_EQ(backgroundMap(rig.page()), c.background) << "case " << name;
    EXPECT_EQ(rig.page().toString(), std::string(kRows, '\n')) << "case " << name;
  }
}

}  // namespace
}  // namespace jxkvsx
