#include "base/host_error.h"

#include <cstddef>

#include "base/run_error.h"

namespace jxkvsx {
namespace {

struct HostErrorRow {
  HostError hostError;
  // Numbers for open for input, open for output, read, write and close.
  std::int16_t numbers[5];
};

// The columns every host error not listed below takes.
constexpr std::int16_t kDefaults[5] = {err::fileNotFound, err::tooManyFiles,
                                       err::pathFileAccessError, err::pathFileAccessError,
                                       err::pathFileAccessError};

// A link loop is no missing directory: it is a refusal like any other, as is a lack of
// descriptors. A full disk or directory matters only to a file being created: an open for input
// refuses with 53.
constexpr HostErrorRow kHostErrors[] = {
    {HostError::notFound,
     {err::fileNotFound, err::pathNotFound, err::pathFileAccessError, err::pathFileAccessError,
      err::pathFileAccessError}},
    {HostError::notDirectory,
     {err::pathNotFound, err::pathNotFound, err::pathFileAccessError, err::pathFileAccessError,
      err::pathFileAccessError}},
    {HostError::linkLoop,
     {err::fileNotFound, err::tooManyFiles, err::pathFileAccessError, err::pathFileAccessError,
      err::pathFileAccessError}},
    {HostError::isDirectory,
     {err::pathFileAccessError, err::pathFileAccessError, err::pathFileAccessError,
      err::pathFileAccessError, err::pathFileAccessError}},
    {HostError::accessDenied,
     {err::pathFileAccessError, err::pathFileAccessError, err::pathFileAccessError,
      err::pathFileAccessError, err::pathFileAccessError}},
    {HostError::nameTooLong,
     {err::badFileName, err::badFileName, err::pathFileAccessError, err::pathFileAccessError,
      err::pathFileAccessError}},
    {HostError::readOnlyDisk,
     {err::permissionDenied, err::permissionDenied, err::permissionDenied, err::permissionDenied,
      err::permissionDenied}},
    {HostError::inUse,
     {err::permissionDenied, err::permissionDenied, err::permissionDenied, err::permissionDenied,
      err::permissionDenied}},
    {HostError::tooManyOpenFiles,
     {err::fileNotFound, err::tooManyFiles, err::pathFileAccessError, err::pathFileAccessError,
      err::pathFileAccessError}},
    {HostError::diskFull,
     {err::fileNotFound, err::tooManyFiles, err::pathFileAccessError, err::diskFull,
      err::diskFull}},
    {HostError::quotaExceeded,
     {err::fileNotFound, err::tooManyFiles, err::pathFileAccessError, err::diskFull,
      err::diskFull}},
    {HostError::fileTooLarge,
     {err::fileNotFound, err::tooManyFiles, err::pathFileAccessError, err::diskFull,
      err::diskFull}},
    {HostError::ioError,
     {err::deviceIoError, err::deviceIoError, err::deviceIoError, err::deviceIoError,
      err::deviceIoError}},
    {HostError::noSuchDevice,
     {err::deviceUnavailable, err::deviceUnavailable, err::deviceUnavailable,
      err::deviceUnavailable, err::deviceUnavailable}},
    {HostError::notReady,
     {err::diskNotReady, err::diskNotReady, err::diskNotReady, err::diskNotReady,
      err::diskNotReady}},
    {HostError::wrongMedium,
     {err::diskMediaError, err::diskMediaError, err::diskMediaError, err::diskMediaError,
      err::diskMediaError}},
    // Memory is the run's, whichever call found it gone: never a refusal of the file.
    {HostError::outOfMemory,
     {err::outOfStringSpace, err::outOfStringSpace, err::outOfStringSpace, err::outOfStringSpace,
      err::outOfStringSpace}},
    // Met only by a file created anew; the file layer looks such a name up once more, and only a
    // name that is gone again by then reaches this table: a file that could not be created.
    {HostError::alreadyExists,
     {err::fileNotFound, err::tooManyFiles, err::pathFileAccessError, err::pathFileAccessError,
      err::pathFileAccessError}},
};

}  // namespace

std::int16_t errorNumberFor(FileOperation operation, HostError hostError) {
  const auto column = static_cast<std::size_t>(operation);
  for (const HostErrorRow& row : kHostErrors) {
    if (row.hostError == hostError) return row.numbers[column];
  }
  return kDefaults[column];
}

}  // namespace jxkvsx
