#include "base/host_error.h"

#include <gtest/gtest.h>

#include <set>

#include "base/run_error.h"
#include "fuzz/host_errors.h"

namespace jxkvsx {
namespace {

constexpr FileOperation kOperations[] = {FileOperation::openInput, FileOperation::openOutput,
                                         FileOperation::read, FileOperation::write,
                                         FileOperation::close};

// Every host error, met by any operation, ends in one of the file layer's numbers: never a
// number of another layer, nor one the error trap has no meaning for.
TEST(HostErrors, EveryOneBecomesARefusalOfTheFileLayer) {
  const std::set<std::int16_t> refusals = {
      err::outOfStringSpace, err::fileNotFound,   err::deviceIoError,       err::diskFull,
      err::badFileName,      err::tooManyFiles,   err::deviceUnavailable,   err::permissionDenied,
      err::diskNotReady,     err::diskMediaError, err::pathFileAccessError, err::pathNotFound};
  for (int e = 0; e <= static_cast<int>(HostError::other); ++e) {
    const auto hostError = static_cast<HostError>(e);
    for (FileOperation operation : kOperations) {
      const std::int16_t number = errorNumberFor(operation, hostError);
      EXPECT_EQ(refusals.count(number), 1u)
          << "host error " << e << " operation " << static_cast<int>(operation) << ": " << number;
      EXPECT_NE(errorMeaning(number), "unknown error") << "host error " << e;
    }
  }
}

// Every row of the table, in every column, against the table written out again for the fuzz
// targets from what each host error means on a DOS machine.
TEST(HostErrors, EveryRowIsTheCopiedTables) {
  struct Column {
    FileOperation operation;
    fuzzing::Step step;
  };
  const Column columns[] = {{FileOperation::openInput, fuzzing::Step::openInput},
                            {FileOperation::openOutput, fuzzing::Step::openOutput},
                            {FileOperation::read, fuzzing::Step::read},
                            {FileOperation::write, fuzzing::Step::write},
                            {FileOperation::close, fuzzing::Step::close}};
  // HostError::none is no error for the table; the copy reads it as a short write.
  for (int e = 1; e <= static_cast<int>(HostError::other); ++e) {
    const auto hostError = static_cast<HostError>(e);
    for (const Column& column : columns) {
      EXPECT_EQ(errorNumberFor(column.operation, hostError),
                fuzzing::expectedNumber(column.step, hostError))
          << "host error " << e << " operation " << static_cast<int>(column.operation);
    }
  }
}

}  // namespace
}  // namespace jxkvsx
