#include "base/host_error.h"

#include <gtest/gtest.h>

#include <set>

#include "base/run_error.h"

namespace jxkvsx {
namespace {

// Every host error, met by any operation, ends in one of the file layer's refusals: never a
// number of another layer, nor one the error trap has no meaning for.
TEST(HostErrors, EveryOneBecomesARefusalOfTheFileLayer) {
  const std::set<std::int16_t> refusals = {
      err::fileNotFound,   err::deviceIoError,       err::diskFull,         err::badFileName,
      err::tooManyFiles,   err::deviceUnavailable,   err::permissionDenied, err::diskNotReady,
      err::diskMediaError, err::pathFileAccessError, err::pathNotFound};
  const FileOperation operations[] = {FileOperation::openInput, FileOperation::openOutput,
                                      FileOperation::read, FileOperation::write,
                                      FileOperation::close};
  for (int e = 0; e <= static_cast<int>(HostError::other); ++e) {
    const auto hostError = static_cast<HostError>(e);
    for (FileOperation operation : operations) {
      const std::int16_t number = errorNumberFor(operation, hostError);
      EXPECT_EQ(refusals.count(number), 1u)
          << "host error " << e << " operation " << static_cast<int>(operation) << ": " << number;
      EXPECT_NE(errorMeaning(number), "unknown error") << "host error " << e;
    }
  }
}

}  // namespace
}  // namespace jxkvsx
