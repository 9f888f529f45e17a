/*
 * Looks meanings up by linear scan, so results don't depend on table order.
 */
#include "base/run_error.h"

namespace jxkvsx {

std::string_view errorMeaning(std::int16_t number) {
  for (const ErrorMeaning& entry : kErrorMeanings) {
    if (entry.number == number) return entry.meaning;
  }
  return "unknown error";
}

}  // namespace jxkvsx
