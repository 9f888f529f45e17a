#include "report/report_figures.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "base/run_error.h"
#include "report/report_rows.h"

namespace jxkvsx {
namespace {

// The figures must come out the same on every host, so the 64-bit-significand arithmetic
// they are defined by is done here with integers rather than with whatever `long double`
// happens to be.

constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;

// A positive value significand * 2^exponent, the significand normalised to [2^63, 2^64).
struct Extended {
  std::uint64_t significand;
  int exponent;
};

// Rounds significand + fraction to nearest, ties to even, where the fraction is given only by
// how it compares with one half.
void roundHalfEven(Extended& value, bool aboveHalf, bool exactlyHalf) {
  if (aboveHalf || (exactlyHalf && (value.significand & 1) != 0)) {
    if (++value.significand == 0) {
      value.significand = kTopBit;
      ++value.exponent;
    }
  }
}

// a / b rounded to a 64-bit significand; a and b are positive and below 2^62.
Extended divide(std::uint64_t a, std::uint64_t b) {
  int exponent = 0;
  std::uint64_t remainder = a;
  std::uint64_t divisor = b;
  while (divisor > remainder) {
    remainder <<= 1;
    --exponent;
  }
  while (remainder >= divisor << 1) {
    divisor <<= 1;
    ++exponent;
  }
  // Now divisor <= remainder < 2 * divisor: long division yields the 64 quotient bits from
  // the leading 1 on, and the remainder left says how the rest compares with one half.
  std::uint64_t quotient = 0;
  for (int bit = 0; bit < 64; ++bit) {
    quotient <<= 1;
    if (remainder >= divisor) {
      remainder -= divisor;
      quotient |= 1;
    }
    remainder <<= 1;
  }
  Extended result{quotient, exponent - 63};
  roundHalfEven(result, remainder > divisor, remainder == divisor);
  return result;
}

// value * 100 rounded to a 64-bit significand. The exact product has 70 or 71 bits; it is
// formed as high * 2^32 + low from the two 32-bit halves of the significand.
Extended timesHundred(Extended value) {
  constexpr std::uint64_t kLowMask = 0xFFFFFFFFu;
  const std::uint64_t lowProduct = (value.significand & kLowMask) * 100;
  const std::uint64_t high = (value.significand >> 32) * 100 + (lowProduct >> 32);
  const std::uint64_t low = lowProduct & kLowMask;
  // The significand is normalised (top bit set), so `high` has 38 or 39 bits and 6 or 7 bits
  // fall off the bottom.
  const int dropped = std::bit_width(high) - 32;
  // NOLINTBEGIN(clang-analyzer-core.UndefinedBinaryOperatorResult): `dropped` is 6 or 7.
  const std::uint64_t droppedMask = (std::uint64_t{1} << dropped) - 1;
  const std::uint64_t half = std::uint64_t{1} << (dropped - 1);
  // NOLINTEND(clang-analyzer-core.UndefinedBinaryOperatorResult)
  Extended result{(high << (32 - dropped)) | (low >> dropped), value.exponent + dropped};
  const std::uint64_t rest = low & droppedMask;
  roundHalfEven(result, rest > half, rest == half);
  return result;
}

// The greatest whole number not above the value (negated when `negative`).
std::int64_t floorOf(Extended value, bool negative) {
  // The exponent is always below -25 here, as |value| < 100 * 2^31 < 2^38.
  const int shift = -value.exponent;
  const std::uint64_t whole = shift >= 64 ? 0 : value.significand >> shift;
  const bool fraction = shift >= 64 || (value.significand & ((std::uint64_t{1} << shift) - 1)) != 0;
  if (!negative) return static_cast<std::int64_t>(whole);
  return -static_cast<std::int64_t>(whole + (fraction ? 1 : 0));
}

// A 64-bit-significand value rounded to single precision, nearest with ties to even.
float toSingle(Extended value, bool negative) {
  constexpr int kDropped = 64 - 24;
  constexpr std::uint64_t kDroppedMask = (std::uint64_t{1} << kDropped) - 1;
  constexpr std::uint64_t kHalf = std::uint64_t{1} << (kDropped - 1);
  std::uint64_t kept = value.significand >> kDropped;
  int exponent = value.exponent + kDropped;
  const std::uint64_t rest = value.significand & kDroppedMask;
  if (rest > kHalf || (rest == kHalf && (kept & 1) != 0)) {
    if (++kept == std::uint64_t{1} << 24) {
      kept >>= 1;
      ++exponent;
    }
  }
  // Exact: a 24-bit integer scaled by a power of two within the normal range.
  const float magnitude = std::ldexp(static_cast<float>(kept), exponent);
  return negative ? -magnitude : magnitude;
}

std::uint64_t magnitude(std::int64_t n) {
  return static_cast<std::uint64_t>(n < 0 ? -n : n);
}

}  // namespace

ReportTotals computeTotals(const EventCounters& counters) {
  ReportTotals totals;
  for (const ReportRow& row : kReportRows) {
    if (row.countsTowards) totals[*row.countsTowards] += counters[row.event];
  }
  return totals;
}

float percentFigure(std::int32_t count, std::int32_t total) {
  if (total == 0) throw RunError(count != 0 ? err::divisionByZero : err::overflow);
  const bool negative = (count < 0) != (total < 0);
  // 0 / -n is a negative zero, and stays one through the product and the floor.
  if (count == 0) return negative ? -0.0f : 0.0f;
  const Extended quotient = divide(magnitude(count), magnitude(total));
  return static_cast<float>(floorOf(timesHundred(quotient), negative));
}

float perLogonFigure(std::int32_t count, std::int32_t logonTotal) {
  const float percent = percentFigure(count, logonTotal);
  if (percent == 0.0f) return percent;
  // A percentage figure is a whole number of at most 38 bits, so this is exact.
  const auto hundredths = static_cast<std::int64_t>(percent);
  return toSingle(divide(magnitude(hundredths), 100), hundredths < 0);
}

}  // namespace jxkvsx
