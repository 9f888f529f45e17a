#include "files/dos_path.h"

#include <algorithm>
#include <string_view>

#include "base/ascii.h"
#include "base/run_error.h"

namespace jxkvsx {
namespace {

constexpr std::size_t kPathLimit = 129;
constexpr std::string_view kDeviceNames[] = {"KYBD", "SCRN", "CONS", "COM1", "COM2",
                                             "LPT1", "LPT2", "LPT3", "PIPE"};
constexpr std::string_view kRefusedBytes = "\"+,:;<=>[]|*?";
// The names of the character devices that DOS finds in every directory, whatever the extension,
// and the console's two halves, which Windows adds.
constexpr std::string_view kDeviceFileNames[] = {"CON",    "PRN",    "AUX",    "NUL",
                                                 "CLOCK$", "CONIN$", "CONOUT$"};
// The one superscript digit of code page 437, "²": Windows takes COM² and LPT² for devices too
// (its "¹" and "³" have no byte there).
constexpr char kSuperscriptTwo = '\xFD';

bool isSeparator(char c) {
  return c == '\\' || c == '/';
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

// Whether a shaped name is a device's: its name part, without the blanks that pad it, is one of
// the devices' names, or COM or LPT and a unit digit.
bool namesDevice(std::string_view name) {
  std::string_view base = name.substr(0, name.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  for (std::string_view device : kDeviceFileNames) {
    if (equalIgnoringAsciiCase(base, device)) return true;
  }
  if (base.size() != 4) return false;
  const std::string_view port = base.substr(0, 3);
  const char unit = base[3];
  return (equalIgnoringAsciiCase(port, "COM") || equalIgnoringAsciiCase(port, "LPT")) &&
         ((unit >= '1' && unit <= '9') || unit == kSuperscriptTwo);
}

}  // namespace

DosPath parseDosPath(std::string_view text, const DriveTable& drives) {
  if (text.empty()) fail(err::badFileNameOrNumber);
  if (text.size() >= 5 && text[4] == ':') {
    for (std::string_view device : kDeviceNames) {
      if (equalIgnoringAsciiCase(text.substr(0, 4), device)) fail(err::deviceUnavailable);
    }
  }
  // The drive comes first: a path on a drive that is not there, or whose mapping named no usable
  // directory when the table was built, fails before any of its names is looked at.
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
  if (path.drive != 0 && drives.rootOf(path.drive).empty()) fail(err::deviceUnavailable);
  // Another drive goes on from its own current directory, which the run never changes; a drive
  // at its root is as a path from that root.
  std::size_t climbsLeft = 0;
  if (path.drive != 0 && path.drive != currentDrive && !path.absolute) {
    climbsLeft = drives.currentDirectoryOf(path.drive).size();
    if (climbsLeft == 0) path.absolute = true;
  }
  const bool fromDriveDirectory = climbsLeft != 0;
  for (char c : rest) {
    if (static_cast<unsigned char>(c) < 0x20 || kRefusedBytes.find(c) != std::string_view::npos) {
      fail(err::badFileName);
    }
  }

  // Lengths of the names the text has reached; ".." above them climbs into the working directory,
  // or the other drive's current directory.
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
      } else if (path.absolute || (fromDriveDirectory && climbsLeft-- == 0)) {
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
  // A file named as a device is that device in any directory: DOS would write to it, and on a
  // host without such devices it would be a file no DOS program could name. Directories are
  // only the way there.
  if (!path.namesDirectory && !path.components.empty() && namesDevice(path.components.back())) {
    fail(err::deviceUnavailable);
  }
  return path;
}

}  // namespace jxkvsx
