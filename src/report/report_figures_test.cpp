/*
 * Checks the group totals and the two figures derived from them, first with fixed tables and then
 * against independent calculations. The tables give each figure both as a float and as its printed
 * item, so they also cover the path through realItem. Where 128-bit integers exist, an exact model
 * repeats the rounding steps for a full grid of small counts and for random larger ones. Where
 * long double has a 64-bit significand, the hardware arithmetic serves as another check. The bulk
 * comparisons stop after ten failures to keep the output readable.
 */
#include "report/report_figures.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>

#include "base/run_error.h"
#include "report/number_text.h"

namespace jxkvsx {
namespace {

// The expected sums name their events one by one instead of reading kReportRows, so a change to a
// row's countsTowards must be matched here.
TEST(ReportTotals, EachTotalSumsItsOwnEvents) {
  EventCounters counters;
  // Every event gets a different count, so a wrong or missing member changes the sum.
  for (std::size_t i = 0; i < kEventKinds; ++i) {
    // The remainder keeps the shift at 14 or less, so the largest count is 16384 and fits in an
    // int16_t.
    counters.eventCount[i] = static_cast<std::int16_t>(1 << (i % 15));
  }
  const auto c = [&counters](EventId id) { return std::int32_t{counters[id]}; };
  const ReportTotals totals = computeTotals(counters);
  EXPECT_EQ(totals.logonTotal, c(EventId::remoteLogon) + c(EventId::localLogon));
  EXPECT_EQ(totals.fileActivityTotal, c(EventId::filesListed) + c(EventId::download) +
                                          c(EventId::compressedViewed) +
                                          c(EventId::newFilesListed));
  EXPECT_EQ(totals.messageActivityTotal, c(EventId::messageLeft) + c(EventId::personalMailRead) +
                                             c(EventId::messagesRead) + c(EventId::tomcatMail) +
                                             c(EventId::messagesSearched));
}

// These are the events whose rows have kNoTotal. Some of them show a percentage of the logons, yet
// must add nothing to the logon total. The zeros expected also need a new EventCounters to start
// with all counts at 0.
TEST(ReportTotals, OtherEventsAndSearchesBelongToNoTotal) {
  EventCounters counters;
  for (EventId id :
       {EventId::fastLogin, EventId::normalLogoff, EventId::bbsError, EventId::bulletinRead,
        EventId::newsletterRead, EventId::sysopPaged, EventId::doorEntered, EventId::menuHook}) {
    counters[id] = 7;
  }
  counters.searchCount = {1, 2, 3};
  const ReportTotals totals = computeTotals(counters);
  EXPECT_EQ(totals.logonTotal, 0);
  EXPECT_EQ(totals.fileActivityTotal, 0);
  EXPECT_EQ(totals.messageActivityTotal, 0);
}

// Five full counts make 163835, far beyond 16 bits, so the sums must be formed in the wider type.
// That number is also the largest total used in the sampled comparisons below.
TEST(ReportTotals, FullCountsDoNotWrap) {
  EventCounters counters;
  counters.eventCount.fill(kCountLimit);
  const ReportTotals totals = computeTotals(counters);
  EXPECT_EQ(totals.logonTotal, 2 * 32767);
  EXPECT_EQ(totals.fileActivityTotal, 4 * 32767);
  EXPECT_EQ(totals.messageActivityTotal, 5 * 32767);
}

struct FigureCase {
  std::int32_t count;
  std::int32_t total;
  float figure;
  std::string item;
};

std::string name(const FigureCase& c) {
  return std::to_string(c.count) + " of " + std::to_string(c.total);
}

// 53 of 100 gives 52 because the 64-bit quotient lies just below 0.53 and the product stays below
// 53, which the floor then cuts. Computing count * 100 / total in integers would give 53 and fail
// here. 29 of 100 goes through the same steps and still reaches 29.
TEST(PercentFigure, RoundsTheQuotientBeforeTheProduct) {
  const FigureCase cases[] = {
      {0, 5, 0, " 0 "},
      {1, 3, 33, " 33 "},
      {2, 3, 66, " 66 "},
      {1, 7, 14, " 14 "},
      {3, 3, 100, " 100 "},
      {3, 2, 150, " 150 "},
      {53, 100, 52, " 52 "},
      {59, 100, 58, " 58 "},
      {21, 10, 209, " 209 "},
      {29, 100, 29, " 29 "},
      {12, 40, 30, " 30 "},
      {1, 32767, 0, " 0 "},
      {32767, 1, 3276700, " 3276700 "},
      {32767, 163835, 20, " 20 "},
  };
  for (const FigureCase& c : cases) {
    EXPECT_EQ(percentFigure(c.count, c.total), c.figure) << "case " << name(c);
    EXPECT_EQ(realItem(percentFigure(c.count, c.total)), c.item) << "case " << name(c);
  }
}

// -1 of 3 is -33.3..., which must become -34; cutting off the fraction would give -33. -53 of 100
// gives -53 although 53 of 100 gives 52, since the floor moves away from zero for negative values.
// A whole result such as -100 stays as it is.
TEST(PercentFigure, RoundsTowardMinusInfinity) {
  const FigureCase cases[] = {
      {-1, 3, -34, "-34 "},    {1, -3, -34, "-34 "},   {-3, -2, 150, " 150 "},
      {-53, 100, -53, "-53 "}, {-3, 3, -100, "-100 "},
  };
  for (const FigureCase& c : cases) {
    EXPECT_EQ(percentFigure(c.count, c.total), c.figure) << "case " << name(c);
    EXPECT_EQ(realItem(percentFigure(c.count, c.total)), c.item) << "case " << name(c);
  }
}

TEST(PerLogonFigure, HundredthsOfTheRoundedDownPercentage) {
  const FigureCase cases[] = {
      {0, 4, 0.0f, " 0 "},     {1, 3, 0.33f, " .33 "},          {1, 8, 0.12f, " .12 "},
      {2, 2, 1.0f, " 1 "},     {3, 2, 1.5f, " 1.5 "},           {5, 3, 1.66f, " 1.66 "},
      {1, 14, 0.07f, " .07 "}, {1234, 100, 12.34f, " 12.34 "},  {25, 40, 0.62f, " .62 "},
      {3, 40, 0.07f, " .07 "}, {32767, 1, 32767.0f, " 32767 "}, {-1, 8, -0.13f, "-.13 "},
  };
  for (const FigureCase& c : cases) {
    EXPECT_EQ(perLogonFigure(c.count, c.total), c.figure) << "case " << name(c);
    EXPECT_EQ(realItem(perLogonFigure(c.count, c.total)), c.item) << "case " << name(c);
  }
}

TEST(Figures, ZeroTotalIsAnError) {
  struct Case {
    std::int32_t count;
    std::int16_t error;
  };
  const Case cases[] = {{5, err::divisionByZero},
                        {-1, err::divisionByZero},
                        {32767, err::divisionByZero},
                        {0, err::overflow}};
  for (const Case& c : cases) {
    // perLogonFigure gets its percentage from percentFigure, so both must raise the same error for
    // the same count.
    for (const bool perLogon : {false, true}) {
      const std::string label = std::to_string(c.count) + " of 0" + (perLogon ? " per logon" : "");
      try {
        perLogon ? perLogonFigure(c.count, 0) : percentFigure(c.count, 0);
        ADD_FAILURE() << "case " << label << " gave a figure";
      } catch (const RunError& e) {
        EXPECT_EQ(e.number(), c.error) << "case " << label;
      }
    }
  }
}

#ifdef __SIZEOF_INT128__

// An exact model of the figure rule on rationals, built differently from the product (wide
// integer division instead of bit-by-bit long division), to check it on many inputs.
__extension__ typedef unsigned __int128 Wide;

// std::bit_width takes standard unsigned types, so the two 64-bit halves are measured separately.
// The result is 0 for a value of 0.
int widthOf(Wide v) {
  const auto high = static_cast<std::uint64_t>(v >> 64);
  return high != 0 ? 64 + std::bit_width(high) : std::bit_width(static_cast<std::uint64_t>(v));
}

// m * 2^e
struct Rounded {
  Wide significand;
  int exponent;
};

// The rational n / d (both positive) rounded to `bits` significant bits, ties to even.
Rounded roundRational(Wide n, Wide d, int bits) {
  // This first guess makes the quotient either bits - 1 or bits wide. For 1 / 3 at 64 bits it is
  // 64, and 2^64 / 3 has only 63 bits, so the loop goes on to 65.
  int shift = bits - 1 + widthOf(d) - widthOf(n);
  for (;;) {
    // A negative shift widens the denominator instead of dropping low bits of n, so the division
    // and its remainder stay exact.
    const Wide numerator = shift >= 0 ? n << shift : n;
    const Wide denominator = shift >= 0 ? d : d << -shift;
    // With both sides at 126 bits or less, the shifts have lost nothing and 2 * rest below still
    // fits in 128 bits.
    if (widthOf(n) + std::max(shift, 0) > 126 || widthOf(d) + std::max(-shift, 0) > 126) {
      throw std::overflow_error("model out of range");
    }
    Wide m = numerator / denominator;
    const Wide rest = numerator % denominator;
    if ((m >> bits) != 0) {
      --shift;
      continue;
    }
    if ((m >> (bits - 1)) == 0) {
      ++shift;
      continue;
    }
    // The remainder is exact, so this comparison decides the rounding without error. For 1 / 3 at
    // shift 65 the rest is 2, and 4 > 3 rounds up.
    if (2 * rest > denominator || (2 * rest == denominator && (m & 1) != 0)) ++m;
    // Rounding up a significand of all ones gives 2^bits, one bit too wide. Halving it loses
    // nothing, as it is even, and the smaller shift keeps the value.
    if ((m >> bits) != 0) {
      m >>= 1;
      --shift;
    }
    return {m, -shift};
  }
}

// Takes only a count of 0 or more and a positive total, as Wide is unsigned. Zero must return
// early: its quotient never gains a leading bit, so roundRational would raise the shift until it
// threw.
float modelPercent(std::int64_t count, std::int64_t total) {
  if (count == 0) return 0.0f;
  const Rounded q = roundRational(static_cast<Wide>(count), static_cast<Wide>(total), 64);
  // The product can need 71 bits, which is why it is formed in Wide before the second rounding.
  // Its exponent is relative to the quotient's, so the two are added.
  const Rounded p = roundRational(q.significand * 100, 1, 64);
  const int exponent = q.exponent + p.exponent;
  // The right shift is the floor, since the value isn't negative. Shifting a 128-bit value by 128
  // or more is undefined, hence the separate 0.
  const Wide whole = exponent >= 0      ? p.significand << exponent
                     : -exponent >= 128 ? 0
                                        : p.significand >> -exponent;
  return static_cast<float>(static_cast<std::int64_t>(whole));
}

float modelPerLogon(float percent) {
  if (percent == 0.0f) return 0.0f;
  // Rounds twice on purpose, first to 64 bits and then to 24, because the rule stores an extended
  // quotient as a float. A single rounding to 24 bits could differ in rare ties.
  const Rounded r = roundRational(static_cast<Wide>(percent), 100, 64);
  const Rounded single = roundRational(r.significand, 1, 24);
  return std::ldexp(static_cast<float>(static_cast<std::uint64_t>(single.significand)),
                    r.exponent + single.exponent);
}

// Compares both figures with the model; returns false (after reporting) on a difference.
bool agreesWithModel(std::int32_t count, std::int32_t total) {
  const float percent = modelPercent(count, total);
  const float perLogon = modelPerLogon(percent);
  const float gotPercent = percentFigure(count, total);
  const float gotPerLogon = perLogonFigure(count, total);
  // The comparison has no tolerance: a difference in the last bit counts as a failure.
  if (gotPercent == percent && gotPerLogon == perLogon) return true;
  ADD_FAILURE() << "case " << count << " of " << total << ": percent " << gotPercent << " model "
                << percent << ", per logon " << gotPerLogon << " model " << perLogon;
  return false;
}

TEST(Figures, ModelAgreesOnTheTables) {
  // The model itself must give the known figures, or agreeing with it proves nothing.
  EXPECT_EQ(modelPercent(53, 100), 52.0f);
  EXPECT_EQ(modelPercent(59, 100), 58.0f);
  EXPECT_EQ(modelPercent(21, 10), 209.0f);
  EXPECT_EQ(modelPercent(29, 100), 29.0f);
  EXPECT_EQ(modelPerLogon(modelPercent(1, 8)), 0.12f);
}

// Covers every pair in the grid, including counts above their total, whose percentages exceed 100.
TEST(Figures, AgreeWithExactModelForSmallCounts) {
  int failures = 0;
  for (std::int32_t total = 1; total <= 1000 && failures < 10; ++total) {
    for (std::int32_t count = 0; count <= 1000 && failures < 10; ++count) {
      if (!agreesWithModel(count, total)) ++failures;
    }
  }
}

TEST(Figures, AgreeWithExactModelForSampledCounts) {
  // The fixed seed repeats the same pairs on each run, so a reported failure can be reproduced.
  std::mt19937 random(20010105);
  int failures = 0;
  for (int i = 0; i < 200000 && failures < 10; ++i) {
    const auto count = static_cast<std::int32_t>(random() % 32768);
    const auto total = static_cast<std::int32_t>(1 + random() % 163835);
    if (!agreesWithModel(count, total)) ++failures;
  }
  // The ends of the range.
  for (const std::int32_t count : {0, 1, 32766, 32767}) {
    for (const std::int32_t total : {1, 2, 32767, 65534, 163834, 163835}) {
      agreesWithModel(count, total);
    }
  }
}

#endif  // __SIZEOF_INT128__

#if LDBL_MANT_DIG == 64
// Where long double has a 64-bit significand (x87), its arithmetic follows the same rule; the
// product does not use it, so this is an independent check.
TEST(Figures, AgreeWithExtendedPrecisionHardware) {
  std::mt19937 random(19990101);
  int failures = 0;
  // A float held in an x87 register keeps its 64-bit significand through a cast (GCC's C++ has
  // no -fexcess-precision=standard); a store to memory rounds it to a float as the rule does.
  const auto rounded = [](long double value) {
    const volatile float stored = static_cast<float>(value);
    return static_cast<float>(stored);
  };
  const auto check = [&failures, &rounded](std::int32_t count, std::int32_t total) {
    const long double q = static_cast<long double>(count) / static_cast<long double>(total);
    const long double p = q * 100.0L;
    const float percent = rounded(std::floor(p));
    // Starts from the stored single-precision percentage and not from p, as perLogonFigure does.
    const float perLogon = rounded(static_cast<long double>(percent) / 100.0L);
    if (percentFigure(count, total) != percent || perLogonFigure(count, total) != perLogon) {
      ADD_FAILURE() << "case " << count << " of " << total;
      ++failures;
    }
  };
  for (std::int32_t total = 1; total <= 1000 && failures < 10; ++total) {
    for (std::int32_t count = 0; count <= 1000 && failures < 10; ++count) check(count, total);
  }
  // The failure count carries over from the grid above, so no samples run once it has reached ten.
  for (int i = 0; i < 200000 && failures < 10; ++i) {
    check(static_cast<std::int32_t>(random() % 32768),
          static_cast<std::int32_t>(1 + random() % 163835));
  }
}
#endif

}  // namespace
}  // namespace jxkvsx
