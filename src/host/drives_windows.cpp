/*
 * Builds the drive table of a Windows process from its current drive, the letters that have a
 * root, and the current directory Windows keeps for each other drive. hostDrives asks for the
 * directories only after windowsDrives has set the roots, because a letter without a root is
 * skipped, and hands the result to driveTableFrom with the mappings last. windowsDrives and
 * directoriesBelowTheRoot work from their arguments alone, without asking the system.
 */
#include "host/drives_windows.h"

#include <windows.h>

#include "base/ascii.h"
#include "host/utf16_windows.h"

namespace jxkvsx {

bool isAbsoluteWindowsPath(std::string_view path) {
  const auto separator = [](char c) { return c == '\\' || c == '/'; };
  // The separator is required because "E:Boards" is relative to the current directory of E:.
  if (path.size() >= 3 && isDriveLetter(path[0]) && path[1] == ':' && separator(path[2])) {
    return true;
  }
  // Exactly two leading separators count: "\\server" passes, "\Boards" does not.
  return path.size() >= 3 && separator(path[0]) && separator(path[1]) && !separator(path[2]);
}

DriveTable windowsDrives(char currentDrive, std::uint32_t present) {
  DriveTable drives;
  drives.currentDrive = asciiUpper(currentDrive);
  // The current drive is added even when the mask lacks it: 'd' becomes 'D', bit 3. It must be a
  // letter, since the shift is its distance from A.
  present |= 1u << (drives.currentDrive - 'A');
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if ((present & (1u << (letter - 'A'))) == 0) continue;
    drives.roots[static_cast<std::size_t>(letter - 'A')] = std::string{letter, ':', '/'};
  }
  drives.readings = NameReadings::codePage437First;
  return drives;
}

std::vector<std::string> directoriesBelowTheRoot(char letter, std::wstring_view fullPath) {
  std::vector<std::string> names;
  // Clearing bit 0x20 puts an ASCII letter in upper case, so "d:\" matches D. The size is tested
  // first because three characters are read after it.
  if (fullPath.size() < 3 || (fullPath[0] & ~L'\x20') != static_cast<wchar_t>(asciiUpper(letter)) ||
      fullPath[1] != L':' || fullPath[2] != L'\\') {
    return names;
  }
  fullPath.remove_prefix(3);
  while (!fullPath.empty()) {
    const std::size_t end = fullPath.find(L'\\');
    const std::wstring_view name = fullPath.substr(0, end);
    // A doubled backslash gives an empty name, which is skipped.
    if (!name.empty()) names.push_back(utf8Of(name));
    if (end == std::wstring_view::npos) break;
    fullPath.remove_prefix(end + 1);
  }
  return names;
}

char currentDriveOfTheProcess() {
  // Without a buffer the call returns the size needed, terminating null included; the second call
  // returns the length without it.
  std::wstring directory(GetCurrentDirectoryW(0, nullptr), L'\0');
  const DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(directory.size()), directory.data());
  // A length that does not fit means the directory changed between the calls or could not be read.
  // The tests on length must precede the read of directory[1].
  if (length < 2 || length >= directory.size() || directory[1] != L':') return 'C';
  const wchar_t letter = directory[0] & ~L'\x20';
  return letter >= L'A' && letter <= L'Z' ? static_cast<char>(letter) : 'C';
}

std::uint32_t presentDrivesOfTheProcess() {
  // GetLogicalDrives would do, but a drive added since the session began may be missing from it
  // (Wine keeps it for the life of its server); the drive type is asked of the drive itself.
  std::uint32_t present = 0;
  wchar_t root[] = L"?:\\";
  for (wchar_t letter = L'A'; letter <= L'Z'; ++letter) {
    root[0] = letter;
    if (GetDriveTypeW(root) != DRIVE_NO_ROOT_DIR) present |= 1u << (letter - L'A');
  }
  return present;
}

namespace {

// Where Windows says the drive's current directory is; "" when it says nothing.
std::wstring currentDirectoryOfDrive(char letter) {
  // With no backslash after the colon, the name stands for the drive's current directory rather
  // than its root.
  const wchar_t drive[] = {static_cast<wchar_t>(letter), L':', L'\0'};
  const DWORD size = GetFullPathNameW(drive, 0, nullptr, nullptr);
  if (size == 0) return {};
  std::wstring full(size, L'\0');
  const DWORD length = GetFullPathNameW(drive, size, full.data(), nullptr);
  if (length == 0 || length >= size) return {};
  full.resize(length);
  return full;
}

}  // namespace

DriveTable hostDrives(std::span<const DriveMapping> mappings, FileSystem& files) {
  DriveTable drives = windowsDrives(currentDriveOfTheProcess(), presentDrivesOfTheProcess());
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const auto index = static_cast<std::size_t>(letter - 'A');
    if (letter == drives.currentDrive || drives.roots[index].empty()) continue;
    drives.currentDirectories[index] =
        directoriesBelowTheRoot(letter, currentDirectoryOfDrive(letter));
  }
  // A relative directory would move with the current directory: it names no drive.
  return driveTableFrom(mappings, drives, [&files](const std::string& directory) {
    // The path's form is tested first, so a relative path never reaches the file system.
    return isAbsoluteWindowsPath(directory) && isDirectoryOn(files, directory);
  });
}

}  // namespace jxkvsx
