#include "files/dos_path.h"

#include <algorithm>
#include <string_view>

#include "base/ascii.h"
#include "base/code_page_437.h"
#include "base/run_error.h"

namespace jxkvsx {
namespace {

constexpr std::size_t kPathLimit = 129;
constexpr std::string_view kDeviceNames[] = {"KYBD", "SCRN", "CONS", "COM1", "COM2",
                                             "LPT1", "LPT2", "LPT3", "PIPE"};
constexpr std::string_view kRefusedBytes = "\"+,:;<=>[]|*?";

bool isSeparator(char c) {
  return c == '\\' || c == '/';
}

std::string joinHostPath(const std::string& dir, std::string_view name) {
  std::string path;
  path.reserve(dir.size() + 1 + name.size());
  path.append(dir);
  if (path.empty() || path.back() != '/') path.push_back('/');
  path.append(name);
  return path;
}

[[noreturn]] void fail(std::int16_t number) {
  throw RunError(number);
}

// Shapes one name to 8.3: a long name part goes on as the extension, an extension keeps 3 bytes.
std::string shapeName(std::string_view name) {
  if (name == "." || name == "..") return std::string(name);
  if (name.front() == '.') fail(err::badFileName);
  const std::size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  std::string_view extension;
  if (dot != std::string_view::npos) {
    extension = name.substr(dot + 1);
    if (extension.find('.') != std::string_view::npos) fail(err::badFileName);
    if (base.size() > 8) fail(err::badFileName);
  } else if (base.size() > 8) {
    extension = base.substr(8);
    base = base.substr(0, 8);
  }
  std::string shaped(base);
  extension = extension.substr(0, 3);
  if (!extension.empty()) {
    shaped.push_back('.');
    shaped.append(extension);
  }
  return shaped;
}

bool isDriveLetter(char c) {
  return asciiUpper(c) >= 'A' && asciiUpper(c) <= 'Z';
}

}  // namespace

const std::string& DriveTable::rootOf(char letter) const {
  static const std::string kNoDrive;
  if (!isDriveLetter(letter)) return kNoDrive;
  return roots[static_cast<std::size_t>(asciiUpper(letter) - 'A')];
}

DriveTable posixDrives() {
  DriveTable drives;
  drives.currentDrive = 'C';
  drives.roots['C' - 'A'] = "/";
  return drives;
}

bool isAbsolutePosixPath(std::string_view path) {
  return !path.empty() && path.front() == '/';
}

DriveTable driveTableFrom(std::span<const DriveMapping> mappings, DriveTable defaults,
                          bool (*isAbsolute)(std::string_view)) {
  for (const auto& [letter, directory] : mappings) {
    if (!isDriveLetter(letter)) continue;
    // A relative directory would move with the working directory: it names no drive.
    const bool usable = isAbsolute(directory);
    defaults.roots[static_cast<std::size_t>(asciiUpper(letter) - 'A')] = usable ? directory : "";
  }
  return defaults;
}

DosPath parseDosPath(std::string_view text, const DriveTable& drives) {
  if (text.empty()) fail(err::badFileNameOrNumber);
  if (text.size() >= 5 && text[4] == ':') {
    for (std::string_view device : kDeviceNames) {
      if (equalIgnoringAsciiCase(text.substr(0, 4), device)) fail(err::deviceUnavailable);
    }
  }
  // The drive comes first: a path on a drive that does not exist fails before its names.
  DosPath path;
  const char currentDrive = asciiUpper(drives.currentDrive);
  std::string_view rest = text;
  if (text.size() >= 2 && text[1] == ':' && isDriveLetter(text[0])) {
    path.drive = asciiUpper(text[0]);
    rest.remove_prefix(2);
  }
  path.absolute = !rest.empty() && isSeparator(rest.front());
  if (path.absolute) {
    rest.remove_prefix(1);
    if (path.drive == 0) path.drive = currentDrive;
  }
  // Another drive's current directory is its root: the run never changes it.
  if (path.drive != 0 && path.drive != currentDrive) path.absolute = true;
  if (path.drive != 0 && drives.rootOf(path.drive).empty()) fail(err::deviceUnavailable);
  for (char c : rest) {
    if (static_cast<unsigned char>(c) < 0x20 || kRefusedBytes.find(c) != std::string_view::npos) {
      fail(err::badFileName);
    }
  }

  // Lengths of the names the text has reached; ".." above them climbs into the working directory.
  std::vector<std::size_t> reached;
  while (!rest.empty()) {
    const auto end = std::find_if(rest.begin(), rest.end(), isSeparator);
    const std::string_view name(rest.begin(), end);
    rest.remove_prefix(name.size() + (end == rest.end() ? 0 : 1));
    // Two separators in a row leave a name empty; a trailing one ends the path at a directory.
    if (name.empty()) fail(err::badFileName);
    if (end != rest.end() && rest.empty()) path.namesDirectory = true;
    std::string shaped = shapeName(name);
    if (shaped == "..") {
      if (!reached.empty()) {
        reached.pop_back();
      } else if (path.absolute) {
        fail(err::badFileName);
      }
    } else if (shaped != ".") {
      reached.push_back(shaped.size());
    }
    path.components.push_back(std::move(shaped));
  }
  if (!path.components.empty() &&
      (path.components.back() == "." || path.components.back() == "..")) {
    path.namesDirectory = true;
  }
  std::size_t counted = 2;  // the drive and its colon
  for (std::size_t length : reached) counted += 1 + length;
  if (reached.empty()) counted += 1;
  if (counted > kPathLimit) fail(err::badFileName);
  return path;
}

namespace {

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

// Finds `name` in directory `dir`: the spelling as written, then the first name in byte order
// that matches it without regard to ASCII case; then the same for its UTF-8 form, when it has
// one of its own. Returns the host error of the lookup; when nothing is found, `found` is the
// spelling as written. A directory that may not be listed leaves only the exact spellings.
HostError findEntry(FileSystem& files, const std::string& dir, const std::string& name,
                    std::string& found, FileStatus& status) {
  const std::string utf8 = utf8Form(name);
  const std::string* const spellings[] = {&name, &utf8};
  const std::size_t spellingCount = utf8 == name ? 1 : 2;
  std::vector<std::string> names;
  bool listed = false;
  for (std::size_t k = 0; k < spellingCount; ++k) {
    const std::string& spelling = *spellings[k];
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
  found = joinHostPath(dir, name);
  return HostError::notFound;
}

// The host directory of a drive's root. Raises 68 when it is no directory: the drive is
// unavailable, as a DOS drive without its disk.
std::string driveRoot(FileSystem& files, const DriveTable& drives, char drive) {
  const std::string& root = drives.rootOf(drive);
  if (root.empty()) fail(err::deviceUnavailable);
  FileStatus status;
  if (files.status(root, status) != HostError::none || status.kind != FileKind::directory) {
    fail(err::deviceUnavailable);
  }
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
  if (!dosPath.absolute) host.path = startingPoint(files, climbs);
  for (std::size_t i = 0; i < names.size(); ++i) {
    // A path that ends in a separator, "." or ".." names its last name as a directory.
    const bool last = i + 1 == names.size() && !dosPath.namesDirectory;
    std::string next;
    FileStatus status;
    const HostError error = findEntry(files, host.path, names[i], next, status);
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
