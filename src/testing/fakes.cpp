#include "testing/fakes.h"

namespace jxkvsx::testing {

void FakeClock::advance(int hundredths) {
  long total = ((reading_.hour * 60L + reading_.minute) * 60 + reading_.second) * 100 +
               reading_.hundredths + hundredths;
  constexpr long kDay = 86400L * 100;
  while (total >= kDay) {
    total -= kDay;
    if (++reading_.day > 31) {
      reading_.day = 1;
      if (++reading_.month > 12) {
        reading_.month = 1;
        ++reading_.year;
      }
    }
  }
  reading_.hundredths = static_cast<int>(total % 100);
  total /= 100;
  reading_.second = static_cast<int>(total % 60);
  total /= 60;
  reading_.minute = static_cast<int>(total % 60);
  reading_.hour = static_cast<int>(total / 60);
}

}  // namespace jxkvsx::testing
