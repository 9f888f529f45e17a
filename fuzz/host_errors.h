#pragma once

// The file layer's error table, written out again for the fuzz targets from its two halves: what
// each host error means on a DOS machine, and which number each of those conditions carries in
// each operation. The targets hold the program's own table to this copy.

#include <cerrno>
#include <cstddef>
#include <cstdint>

namespace jxkvsx::fuzzing {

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
  otherRefusal,
};

// What a host error stands for when `step` meets it. 0 stands for a short write.
inline Condition conditionOf(Step step, int hostError) {
  switch (hostError) {
    case 0:
      return Condition::diskFull;
    case ENOENT:
      // Opening for output creates the file: only a directory can be missing then.
      if (step == Step::openInput) return Condition::fileMissing;
      if (step == Step::openOutput) return Condition::directoryMissing;
      return Condition::otherRefusal;
    case ENOTDIR:
      return step == Step::openInput || step == Step::openOutput ? Condition::directoryMissing
                                                                 : Condition::otherRefusal;
    case EISDIR:
    case EACCES:
    case EPERM:
    case ENXIO:
      return Condition::accessDenied;
    case ETXTBSY:
    case EBUSY:
    case EAGAIN:
      return Condition::sharingViolation;
    case EROFS:
      return Condition::writeProtected;
    case ENOMEDIUM:
      return Condition::driveNotReady;
    case EMEDIUMTYPE:
      return Condition::unknownMedia;
    case ENODEV:
      return Condition::noSuchUnit;
    case EIO:
      return Condition::driveError;
    case ENOSPC:
    case EDQUOT:
      return Condition::diskFull;
    case EFBIG:
      return step == Step::write || step == Step::close ? Condition::diskFull
                                                        : Condition::otherRefusal;
    case ENAMETOOLONG:
      return step == Step::openInput || step == Step::openOutput ? Condition::nameRefused
                                                                 : Condition::otherRefusal;
    default:  // ELOOP, EMFILE, ENFILE and whatever else a host may say
      return Condition::otherRefusal;
  }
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
    case Condition::otherRefusal:
      break;
  }
  return step == Step::openInput ? 53 : step == Step::openOutput ? 67 : 75;
}

inline std::int16_t expectedNumber(Step step, int hostError) {
  return numberFor(step, conditionOf(step, hostError));
}

// The host errors the targets inject, chosen by a byte of the input; 0 is a short write where
// the call is a write, and EIO elsewhere.
inline constexpr int kHostErrors[] = {
    0,     ENOENT,  ENOTDIR,   ELOOP,       EISDIR, EACCES, EPERM,     ENXIO,  ENAMETOOLONG,
    EROFS, ETXTBSY, EBUSY,     EAGAIN,      EMFILE, ENFILE, ENOSPC,    EDQUOT, EFBIG,
    EIO,   ENODEV,  ENOMEDIUM, EMEDIUMTYPE, EINVAL, EBADF,  EOVERFLOW,
};
inline int hostErrorAt(std::uint8_t index) {
  return kHostErrors[index % (sizeof kHostErrors / sizeof kHostErrors[0])];
}

}  // namespace jxkvsx::fuzzing
