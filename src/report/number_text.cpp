#include "report/number_text.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/run_error.h"

namespace jxkvsx {
namespace {

constexpr std::size_t kSignificantDigits = 7;
// A count's item and the blanks after it fill these columns.
constexpr std::size_t kCountItemColumns = 9;

// Decimal digits, least significant first: a float's exact value can have over a hundred
// digits, more than any machine integer holds.
using Digits = std::vector<std::uint8_t>;

void multiplyBy(Digits& digits, unsigned factor) {
  unsigned carry = 0;
  for (std::uint8_t& digit : digits) {
    const unsigned product = digit * factor + carry;
    digit = static_cast<std::uint8_t>(product % 10);
    carry = product / 10;
  }
  while (carry != 0) {
    digits.push_back(static_cast<std::uint8_t>(carry % 10));
    carry /= 10;
  }
}

// The value's digits, with zeros in front up to `width`.
std::string zeroPadded(int value, std::size_t width) {
  std::string text = std::to_string(value);
  if (text.size() < width) text.insert(0, width - text.size(), '0');
  return text;
}

}  // namespace

std::string integerText(std::int16_t n) {
  // Widened first: the magnitude of -32768 does not fit in 16 bits.
  const std::int32_t wide = n;
  // The sign is the string the digits are appended to: GCC 12 at -O3 takes a text put in front
  // of a string (insert at 0) for an overlapping copy and warns (-Wrestrict) where none is.
  std::string text(1, wide < 0 ? '-' : ' ');
  text += std::to_string(wide < 0 ? -wide : wide);
  return text;
}

std::string integerItem(std::int16_t n) {
  return integerText(n) + " ";
}

std::string realText(float x) {
  if (!std::isfinite(x)) throw RunError(err::overflow);
  const char sign = std::signbit(x) && x != 0.0f ? '-' : ' ';
  if (x == 0.0f) return std::string(1, sign) + "0";

  // The exact value is significand * 2^exponent with an integer significand of 24 bits.
  int exponent = 0;
  const float fraction = std::frexp(std::fabs(x), &exponent);
  auto significand = static_cast<std::uint32_t>(std::ldexp(fraction, 24));
  exponent -= 24;

  Digits digits;
  for (; significand != 0; significand /= 10) {
    digits.push_back(static_cast<std::uint8_t>(significand % 10));
  }
  // m * 2^-k is exactly m * 5^k / 10^k, so the digits of m * 5^k with the point k places
  // from the right are the value's complete decimal expansion.
  int placesAfterPoint = 0;
  for (; exponent > 0; --exponent) multiplyBy(digits, 2);
  for (; exponent < 0; ++exponent, ++placesAfterPoint) multiplyBy(digits, 5);

  std::string text;
  for (auto digit = digits.rbegin(); digit != digits.rend(); ++digit) {
    text.push_back(static_cast<char>('0' + *digit));
  }
  int point = static_cast<int>(text.size()) - placesAfterPoint;

  if (text.size() > kSignificantDigits) {
    const bool roundUp = text[kSignificantDigits] >= '5';
    text.resize(kSignificantDigits);
    if (roundUp) {
      std::size_t at = kSignificantDigits;
      while (at > 0 && text[at - 1] == '9') text[--at] = '0';
      if (at == 0) {
        text.insert(text.begin(), '1');
        text.pop_back();
        ++point;
      } else {
        ++text[at - 1];
      }
    }
  }
  while (text.size() > 1 && text.back() == '0') text.pop_back();

  // Appended to the sign, never put in front of a string: see integerText.
  const int length = static_cast<int>(text.size());
  std::string number(1, sign);
  if (point <= 0) {
    number += '.';
    number.append(static_cast<std::size_t>(-point), '0');
    number += text;
  } else if (point >= length) {
    number += text;
    number.append(static_cast<std::size_t>(point - length), '0');
  } else {
    number.append(text, 0, static_cast<std::size_t>(point));
    number += '.';
    number.append(text, static_cast<std::size_t>(point));
  }
  return number;
}

std::string realItem(float x) {
  return realText(x) + " ";
}

std::string countSpacing(std::int16_t count) {
  return std::string(kCountItemColumns - integerItem(count).size(), ' ');
}

std::string dateText(const ClockReading& reading) {
  return zeroPadded(reading.month, 2) + "-" + zeroPadded(reading.day, 2) + "-" +
         zeroPadded(reading.year, 4);
}

std::string timeText(const ClockReading& reading) {
  // Rounding may carry all the way into the hour, which is deliberately not wrapped.
  long seconds = (reading.hour * 60L + reading.minute) * 60L + reading.second;
  if (reading.hundredths >= 50) ++seconds;
  const auto hours = static_cast<int>(seconds / 3600);
  const auto minutes = static_cast<int>(seconds / 60 % 60);
  return zeroPadded(hours, 2) + ":" + zeroPadded(minutes, 2) + ":" +
         zeroPadded(static_cast<int>(seconds % 60), 2);
}

}  // namespace jxkvsx
