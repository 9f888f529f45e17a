/*
 * Checks that the table's numbers strictly ascend, which also rules out duplicates, and that a
 * lookup outside it gets the fallback text.
 */
#include "base/run_error.h"

#include <gtest/gtest.h>

namespace jxkvsx {
namespace {

TEST(ErrorMeanings, TableIsAscendingAndLookedUp) {
  for (std::size_t i = 1; i < std::size(kErrorMeanings); ++i) {
    EXPECT_LT(kErrorMeanings[i - 1].number, kErrorMeanings[i].number);
  }
  EXPECT_EQ(errorMeaning(62), "input past end of file");
  EXPECT_EQ(errorMeaning(53), "file not found");
  EXPECT_EQ(errorMeaning(99), "unknown error");
}

}  // namespace
}  // namespace jxkvsx
