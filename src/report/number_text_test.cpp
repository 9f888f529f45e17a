/*
 * Checks the text forms of numbers, dates and times against tables of inputs and the exact text
 * each must give. A loop runs through a table and puts the input or a case name in the failure
 * message, so one bad entry doesn't hide the others. The item forms are compared with the plain
 * text plus one blank, which ties the two together. Errors are checked through the number carried
 * by the RunError that realText throws.
 */
#include "report/number_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "base/run_error.h"

namespace jxkvsx {
namespace {

// The table holds both ends of the 16-bit range. -32768 matters because its magnitude, 32768,
// doesn't fit in an int16_t, so negating it in that type can't give its digits. Zero takes the
// blank, not a sign.
TEST(IntegerText, SignThenDigits) {
  struct Case {
    std::int16_t n;
    std::string text;
  };
  const Case cases[] = {
      {0, " 0"},  {7, " 7"},          {300, " 300"}, {32767, " 32767"}, {-5, "-5"},
      {-1, "-1"}, {-32768, "-32768"}, {10, " 10"},   {12345, " 12345"}, {100, " 100"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(integerText(c.n), c.text) << "case " << c.n;
    EXPECT_EQ(integerItem(c.n), c.text + " ") << "case " << c.n;
  }
}

// For 123 the text " 123" has 4 characters, so 4 blanks follow; the item adds its own blank and 5
// + 4 makes 9. The longest text, "-32768", has 6 characters and still leaves 2 blanks, so the
// subtraction from 8 can't go below zero.
TEST(CountSpacing, ItemAndSpacingFillNineColumns) {
  struct Case {
    std::int16_t count;
    std::size_t blanks;
  };
  const Case cases[] = {{0, 6},    {9, 6},     {10, 5},    {123, 4}, {999, 4},
                        {1000, 3}, {12345, 2}, {32767, 2}, {-5, 6},  {-32768, 2}};
  for (const Case& c : cases) {
    const std::string spacing = countSpacing(c.count);
    EXPECT_EQ(spacing, std::string(c.blanks, ' ')) << "case " << c.count;
    EXPECT_EQ(integerItem(c.count).size() + spacing.size(), 9u) << "case " << c.count;
  }
}

// Values such as .07 and 327.67 have no exact float, so they print cleanly only because the
// rounding to seven digits removes the error. 3276700 is 32767 * 100 and already uses all seven
// digits.
TEST(RealText, FiguresOfTheReport) {
  struct Case {
    const char* name;
    float x;
    std::string item;
  };
  const Case cases[] = {
      {"zero", 0.0f, " 0 "},
      {"one", 1.0f, " 1 "},
      {"one and a half", 1.5f, " 1.5 "},
      {"twelve and a half", 12.5f, " 12.5 "},
      {"quarter", 0.25f, " .25 "},
      {"seven hundredths", 0.07f, " .07 "},
      {"hundred", 100.0f, " 100 "},
      {"hundredths above a hundred", 327.67f, " 327.67 "},
      {"a third of logons", 0.33f, " .33 "},
      {"an eighth of logons", 0.12f, " .12 "},
      {"one sixty-six", 1.66f, " 1.66 "},
      {"twelve thirty-four", 12.34f, " 12.34 "},
      {"largest percentage", 3276700.0f, " 3276700 "},
      {"largest per logon", 32767.0f, " 32767 "},
      {"hundredth", 0.01f, " .01 "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(realItem(c.x), c.item) << "case " << c.name;
    EXPECT_EQ(realText(c.x) + " ", c.item) << "case " << c.name;
  }
}

// 1234566.5, 1234567.5 and 1234567.25 are exact floats, so they test the rounding rule itself and
// not the error of a literal. In 99999997952 the digits kept are 9999999 and the next is 7; the
// carry turns them into 1 and zeros, one place longer. Negative zero must print like zero, so the
// sign can't be taken from the sign bit alone.
TEST(RealText, RoundsTheExactValueToSevenDigits) {
  struct Case {
    const char* name;
    float x;
    std::string text;
  };
  const Case cases[] = {
      // 0.1f is 0.100000001490116...: the digits beyond the seventh go.
      {"tenth", 0.1f, " .1"},
      {"seven digits kept", 1234567.0f, " 1234567"},
      {"eighth digit rounds up", 12345678.0f, " 12345680"},
      // The first dropped digit is exactly 5: half goes up, not to even.
      {"half rounds up from even", 1234566.5f, " 1234567"},
      {"half rounds up from odd", 1234567.5f, " 1234568"},
      {"below half rounds down", 1234567.25f, " 1234567"},
      // 0.01f is 0.00999999977648...: the carry runs out of the leading digit.
      {"carry moves the point", 0.01f, " .01"},
      {"carry adds a digit", 99999997952.0f, " 100000000000"},
      {"zeros before the digits", 0.001f, " .001"},
      {"far below one", 1e-10f, " .0000000001"},
      {"zeros after the digits", 3e10f, " 30000000000"},
      {"smallest subnormal", std::numeric_limits<float>::denorm_min(),
       " ." + std::string(44, '0') + "1401298"},
      {"negative", -1.5f, "-1.5"},
      {"negative below one", -0.07f, "-.07"},
      {"negative zero", -0.0f, " 0"},
  };
  for (const Case& c : cases) EXPECT_EQ(realText(c.x), c.text) << "case " << c.name;
}

// The failure after the call is reached only if realText returns. It is recorded without leaving
// the loop, so the remaining values are still tried.
TEST(RealText, NoTextForInfinityOrNotANumber) {
  const float cases[] = {std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(),
                         std::numeric_limits<float>::quiet_NaN()};
  for (float x : cases) {
    try {
      realText(x);
      ADD_FAILURE() << "case " << x << " gave text";
    } catch (const RunError& e) {
      EXPECT_EQ(e.number(), err::overflow) << "case " << x;
    }
  }
}

// The reading starts with year, month and day, while the text puts the year last. The year 987
// shows that the year is padded to four digits as well.
TEST(DateText, MonthDayYearWithLeadingZeros) {
  struct Case {
    ClockReading reading;
    std::string text;
  };
  const Case cases[] = {
      {{2001, 1, 5, 9, 7, 3, 0}, "01-05-2001"},
      {{1999, 12, 31, 23, 59, 59, 99}, "12-31-1999"},
      {{2024, 10, 9, 0, 0, 0, 0}, "10-09-2024"},
      {{987, 2, 28, 0, 0, 0, 0}, "02-28-0987"},
  };
  for (const Case& c : cases) EXPECT_EQ(dateText(c.reading), c.text) << "case " << c.text;
}

// The carry can run through several fields: 9:59:59.50 becomes 10:00:00. It stops at the hour, so
// 23:59:59.50 gives 24:00:00 and not 00:00:00 of the next day.
TEST(TimeText, HundredthsRoundIntoTheSeconds) {
  struct Case {
    const char* name;
    int hour, minute, second, hundredths;
    std::string text;
  };
  const Case cases[] = {
      {"leading zeros", 9, 7, 3, 0, "09:07:03"},
      {"midnight", 0, 0, 0, 0, "00:00:00"},
      {"49 hundredths stay", 9, 7, 3, 49, "09:07:03"},
      {"50 hundredths add a second", 9, 7, 3, 50, "09:07:04"},
      {"carry into the minutes", 9, 7, 59, 75, "09:08:00"},
      {"carry into the hours", 9, 59, 59, 50, "10:00:00"},
      {"hour is not wrapped", 23, 59, 59, 50, "24:00:00"},
      {"just before the end of the day", 23, 59, 59, 49, "23:59:59"},
      {"afternoon", 17, 30, 45, 99, "17:30:46"},
  };
  for (const Case& c : cases) {
    const ClockReading reading{2001, 1, 5, c.hour, c.minute, c.second, c.hundredths};
    EXPECT_EQ(timeText(reading), c.text) << "case " << c.name;
  }
}

}  // namespace
}  // namespace jxkvsx
