#pragma once

#include <cstdint>
#include <exception>
#include <string_view>

namespace jxkvsx {

// The error numbers of a run. Their meanings are fixed for the whole program;
// the operator sees only the number (53 has a message of its own).
namespace err {
inline constexpr std::int16_t illegalFunctionCall = 5;
inline constexpr std::int16_t overflow = 6;
inline constexpr std::int16_t divisionByZero = 11;
inline constexpr std::int16_t outOfStringSpace = 14;
inline constexpr std::int16_t badFileNameOrNumber = 52;
inline constexpr std::int16_t fileNotFound = 53;
inline constexpr std::int16_t fileAlreadyOpen = 55;
inline constexpr std::int16_t deviceIoError = 57;
inline constexpr std::int16_t diskFull = 61;
inline constexpr std::int16_t inputPastEnd = 62;
inline constexpr std::int16_t badFileName = 64;
inline constexpr std::int16_t tooManyFiles = 67;
inline constexpr std::int16_t deviceUnavailable = 68;
inline constexpr std::int16_t permissionDenied = 70;
inline constexpr std::int16_t diskNotReady = 71;
inline constexpr std::int16_t diskMediaError = 72;
inline constexpr std::int16_t pathFileAccessError = 75;
inline constexpr std::int16_t pathNotFound = 76;
}  // namespace err

struct ErrorMeaning {
  std::int16_t number;
  std::string_view meaning;
};

// Every error number a run can meet, with its meaning, in ascending order.
inline constexpr ErrorMeaning kErrorMeanings[] = {
    {err::illegalFunctionCall, "illegal function call"},
    {err::overflow, "overflow"},
    {err::divisionByZero, "division by zero"},
    {err::outOfStringSpace, "out of string space"},
    {err::badFileNameOrNumber, "bad file name or number"},
    {err::fileNotFound, "file not found"},
    {err::fileAlreadyOpen, "file already open"},
    {err::deviceIoError, "device I/O error"},
    {err::diskFull, "disk full"},
    {err::inputPastEnd, "input past end of file"},
    {err::badFileName, "bad file name"},
    {err::tooManyFiles, "too many files"},
    {err::deviceUnavailable, "device unavailable"},
    {err::permissionDenied, "permission denied"},
    {err::diskNotReady, "disk not ready"},
    {err::diskMediaError, "disk-media error"},
    {err::pathFileAccessError, "path/file access error"},
    {err::pathNotFound, "path not found"},
};

// The meaning of an error number, or "unknown error" for a number not in the table.
std::string_view errorMeaning(std::int16_t number);

// The failure signal of the whole program. Raised by the file layer, the console and the
// report figures; caught only by the driver's error trap.
class RunError : public std::exception {
 public:
  explicit RunError(std::int16_t number) noexcept : number_(number) {}
  std::int16_t number() const noexcept { return number_; }
  const char* what() const noexcept override { return "jxkvsx run error"; }

 private:
  std::int16_t number_;
};

}  // namespace jxkvsx
