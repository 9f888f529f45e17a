#include "files/path_lookup.h"

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "base/ascii.h"
#include "base/code_page_437.h"
#include "base/run_error.h"

namespace jxkvsx {
namespace {

[[noreturn]] void fail(std::int16_t number) {
  throw RunError(number);
}

std::string joinHostPath(const std::string& dir, std::string_view name) {
  std::string path;
  path.reserve(dir.size() + 1 + name.size());
  path.append(dir);
  if (path.empty() || path.back() != '/') path.push_back('/');
  path.append(name);
  return path;
}

// The UTF-8 form of a name written in code page 437: each byte from 80h up becomes its
// character's UTF-8 bytes; the others stay.
std::string utf8Form(std::string_view name) {
  std::string utf8;
  for (char byte : name) {
    const auto code = static_cast<unsigned char>(byte);
    if (code < 0x80) {
      utf8.push_back(byte);
    } else {
      utf8.append(kCodePage437Utf8[code]);
    }
  }
  return utf8;
}

// Whether `text` is UTF-8 as a host takes it: no stray continuation byte, no sequence cut
// short or longer than needed, no surrogate, nothing above U+10FFFF.
bool isValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 1;
    std::uint32_t code = lead;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      code = lead & 0x07u;
    } else if (lead >= 0x80) {
      return false;
    }
    if (text.size() - i < length) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3Fu);
    }
    constexpr std::uint32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kShortest[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
      return false;
    }
    i += length;
  }
  return true;
}

// The spellings of `name` to look up on the host, in the order its readings take; one when
// both readings spell it alike, or when the bytes are no UTF-8 for a host that needs it.
std::vector<std::string> spellingsOf(const std::string& name, NameReadings readings) {
  std::string utf8 = utf8Form(name);
  if (utf8 == name) return {name};
  if (readings == NameReadings::asWrittenFirst) return {name, std::move(utf8)};
  // A name that shaping cut inside a character is no UTF-8: only its code page 437 reading.
  if (!isValidUtf8(name)) return {std::move(utf8)};
  return {std::move(utf8), name};
}

// Finds `name` in directory `dir`, spelling by spelling: the spelling itself, then the first
// name in byte order that matches it without regard to ASCII case. Returns the host error of
// the lookup; when nothing is found, `found` is the first spelling. A directory that may not be
// listed leaves only the exact spellings.
HostError findEntry(FileSystem& files, const std::string& dir, const std::string& name,
                    NameReadings readings, std::string& found, FileStatus& status) {
  const std::vector<std::string> spellings = spellingsOf(name, readings);
  std::vector<std::string> names;
  bool listed = false;
  for (const std::string& spelling : spellings) {
    found = joinHostPath(dir, spelling);
    if (const HostError error = files.status(found, status); error != HostError::notFound) {
      return error;
    }
    if (!listed) {
      listed = true;
      if (const HostError listError = files.listDirectory(dir, names);
          listError != HostError::none) {
        if (listError != HostError::accessDenied) return listError;
        names.clear();
      }
    }
    const std::string* best = nullptr;
    for (const std::string& candidate : names) {
      if (equalIgnoringAsciiCase(candidate, spelling) && (best == nullptr || candidate < *best)) {
        best = &candidate;
      }
    }
    if (best != nullptr) {
      found = joinHostPath(dir, *best);
      return files.status(found, status);
    }
  }
  found = joinHostPath(dir, spellings.front());
  return HostError::notFound;
}

// The host directory of a drive's root. Raises 68 when it is no directory: the drive is
// unavailable, as a DOS drive without its disk.
std::string driveRoot(FileSystem& files, const DriveTable& drives, char drive) {
  const std::string& root = drives.rootOf(drive);
  if (root.empty()) fail(err::deviceUnavailable);
  // The table was built at the start of the run: a root may have gone since.
  if (!isDirectoryOn(files, root)) fail(err::deviceUnavailable);
  return root;
}

// The host path from which a relative path's names are looked up: the working directory as
// the host has it, ".", or `climbs` levels above it. It is never spelled by its own name, so
// that a working directory of any depth or name serves, and one that has gone is not looked
// for elsewhere. Raises 64 for a climb from the host's "/".
std::string startingPoint(FileSystem& files, int climbs) {
  std::string at = ".";
  if (climbs == 0) return at;
  FileStatus root;
  const bool rootKnown = files.status("/", root) == HostError::none;
  for (int climb = 0; climb < climbs; ++climb) {
    FileStatus here;
    if (rootKnown && files.status(at, here) == HostError::none && here.identity == root.identity) {
      fail(err::badFileName);
    }
    if (climb == 0) {
      at = "..";
    } else {
      at += "/..";
    }
  }
  return at;
}

}  // namespace

HostPath findHostPath(FileSystem& files, const DosPath& dosPath, FileOperation purpose,
                      const DriveTable& drives) {
  // The names to look up, after "." and ".." of the text itself; ".." beyond them climbs.
  std::vector<std::string> names;
  int climbs = 0;
  for (const std::string& name : dosPath.components) {
    if (name == ".") continue;
    if (name != "..") {
      names.push_back(name);
    } else if (!names.empty()) {
      names.pop_back();
    } else if (dosPath.absolute) {
      fail(err::badFileName);
    } else {
      ++climbs;
    }
  }

  HostPath host;
  // A path on a named drive needs that drive, even when it goes on from the working directory.
  if (dosPath.drive != 0) host.path = driveRoot(files, drives, dosPath.drive);
  if (!dosPath.absolute && dosPath.drive != 0 && dosPath.drive != drives.currentDrive) {
    // Another drive's current directory, spelled as the host keeps it, as far up as ".." says.
    const std::vector<std::string>& below = drives.currentDirectoryOf(dosPath.drive);
    if (static_cast<std::size_t>(climbs) > below.size()) fail(err::badFileName);
    for (std::size_t i = 0; i + static_cast<std::size_t>(climbs) < below.size(); ++i) {
      host.path = joinHostPath(host.path, below[i]);
    }
  } else if (!dosPath.absolute) {
    host.path = startingPoint(files, climbs);
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    // A path that ends in a separator, "." or ".." names its last name as a directory.
    const bool last = i + 1 == names.size() && !dosPath.namesDirectory;
    std::string next;
    FileStatus status;
    const HostError error = findEntry(files, host.path, names[i], drives.readings, next, status);
    host.path = std::move(next);
    if (!last) {
      if (error == HostError::notFound || error == HostError::notDirectory ||
          (error == HostError::none && status.kind != FileKind::directory)) {
        fail(err::pathNotFound);
      }
      if (error != HostError::none) fail(errorNumberFor(purpose, error));
      continue;
    }
    if (error == HostError::notFound) {
      if (purpose == FileOperation::openInput) fail(err::fileNotFound);
      return host;
    }
    if (error == HostError::notDirectory) fail(err::pathNotFound);
    if (error != HostError::none) fail(errorNumberFor(purpose, error));
    host.exists = true;
    host.status = status;
    return host;
  }
  // The path names a directory: the root, the starting point or the last name.
  host.exists = files.status(host.path, host.status) == HostError::none;
  return host;
}

}  // namespace jxkvsx
