#pragma once

// The file layer's error table, written out again for the fuzz targets from its two halves: what
// each host error means on a DOS machine, and which number each of those conditions carries in
// each operation. The targets hold the program's own table to this copy.

#include <cstddef>
#include <cstdint>

#include "base/host_error.h"

namespace jxkvsx::fuzzing {

using jxkvsx::HostError;

enum class Step { openInput, openOutput, read, write, close };

enum class Condition {
  fileMissing,
  directoryMissing,
  accessDenied,
  sharingViolation,
  writeProtected,
  driveNotReady,
  unknownMedia,
  noSuchUnit,
  driveError,
  diskFull,
  nameRefused,
  memoryExhausted,
  otherRefusal,
};

// What a host error stands for when `step` meets it. HostError::none stands for a short write.
inline Condition conditionOf(Step step, HostError error) {
  const bool open = step == Step::openInput || step == Step::openOutput;
  switch (error) {
    case HostError::none:
      return Condition::diskFull;
    case HostError::notFound:
      // Opening for output creates the file: only a directory can be missing then.
      if (step == Step::openInput) return Condition::fileMissing;
      return open ? Condition::directoryMissing : Condition::otherRefusal;
    case HostError::notDirectory:
      return open ? Condition::directoryMissing : Condition::otherRefusal;
    case HostError::isDirectory:
    case HostError::accessDenied:
      return Condition::accessDenied;
    case HostError::inUse:
      return Condition::sharingViolation;
    case HostError::readOnlyDisk:
      return Condition::writeProtected;
    case HostError::notReady:
      return Condition::driveNotReady;
    case HostError::wrongMedium:
      return Condition::unknownMedia;
    case HostError::noSuchDevice:
      return Condition::noSuchUnit;
    case HostError::ioError:
      return Condition::driveError;
    case HostError::diskFull:
    case HostError::quotaExceeded:
      return Condition::diskFull;
    case HostError::fileTooLarge:
      return step == Step::write || step == Step::close ? Condition::diskFull
                                                        : Condition::otherRefusal;
    case HostError::nameTooLong:
      return open ? Condition::nameRefused : Condition::otherRefusal;
    case HostError::outOfMemory:
      return Condition::memoryExhausted;
    // A name taken by the time a new file is made: the file could not be created.
    case HostError::alreadyExists:
    case HostError::linkLoop:
    case HostError::tooManyOpenFiles:
    case HostError::other:
      break;
  }
  return Condition::otherRefusal;
}

// The error number of a condition met by a step.
inline std::int16_t numberFor(Step step, Condition condition) {
  const bool open = step == Step::openInput || step == Step::openOutput;
  switch (condition) {
    case Condition::fileMissing:
      return step == Step::openInput ? 53 : 67;
    case Condition::directoryMissing:
      return open ? 76 : 75;
    case Condition::accessDenied:
      return 75;
    case Condition::sharingViolation:
    case Condition::writeProtected:
      return 70;
    case Condition::driveNotReady:
      return 71;
    case Condition::unknownMedia:
      return 72;
    case Condition::noSuchUnit:
      return 68;
    case Condition::driveError:
      return 57;
    case Condition::diskFull:
      if (step == Step::write || step == Step::close) return 61;
      return step == Step::openInput ? 53 : step == Step::openOutput ? 67 : 75;
    case Condition::nameRefused:
      return open ? 64 : 75;
    // Out of string space, whatever the step.
    case Condition::memoryExhausted:
      return 14;
    case Condition::otherRefusal:
      break;
  }
  return step == Step::openInput ? 53 : step == Step::openOutput ? 67 : 75;
}

inline std::int16_t expectedNumber(Step step, HostError error) {
  return numberFor(step, conditionOf(step, error));
}

// The host errors the targets inject, chosen by a byte of the input; none is a short write where
// the call is a write, and an I/O error elsewhere.
inline constexpr HostError kHostErrors[] = {
    HostError::none,          HostError::notFound,
    HostError::notDirectory,  HostError::linkLoop,
    HostError::isDirectory,   HostError::accessDenied,
    HostError::nameTooLong,   HostError::readOnlyDisk,
    HostError::inUse,         HostError::tooManyOpenFiles,
    HostError::diskFull,      HostError::quotaExceeded,
    HostError::fileTooLarge,  HostError::ioError,
    HostError::noSuchDevice,  HostError::notReady,
    HostError::wrongMedium,   HostError::outOfMemory,
    HostError::alreadyExists, HostError::other,
};
inline HostError hostErrorAt(std::uint8_t index) {
  return kHostErrors[index % (sizeof kHostErrors / sizeof kHostErrors[0])];
}

}  // namespace jxkvsx::fuzzing
