#include "host/drives_windows.h"

#include <windows.h>

#include <string>

namespace jxkvsx {

bool isAbsoluteWindowsPath(std::string_view path) {
  const auto separator = [](char c) { return c == '\\' || c == '/'; };
  if (path.size() >= 3 && isDriveLetter(path[0]) && path[1] == ':' && separator(path[2])) {
    return true;
  }
  return path.size() >= 3 && separator(path[0]) && separator(path[1]) && !separator(path[2]);
}

DriveTable windowsDrives(char currentDrive) {
  DriveTable drives;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    drives.roots[static_cast<std::size_t>(letter - 'A')] = std::string{letter, ':', '/'};
  }
  drives.currentDrive = currentDrive;
  return drives;
}

char currentDriveOfTheProcess() {
  std::wstring directory(GetCurrentDirectoryW(0, nullptr), L'\0');
  const DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(directory.size()), directory.data());
  if (length < 2 || length >= directory.size() || directory[1] != L':') return 'C';
  const wchar_t letter = directory[0] & ~L'\x20';
  return letter >= L'A' && letter <= L'Z' ? static_cast<char>(letter) : 'C';
}

DriveTable hostDrives(std::span<const DriveMapping> mappings, FileSystem& files) {
  // A relative directory would move with the current directory: it names no drive.
  return driveTableFrom(
      mappings, windowsDrives(currentDriveOfTheProcess()), [&files](const std::string& directory) {
        return isAbsoluteWindowsPath(directory) && isDirectoryOn(files, directory);
      });
}

}  // namespace jxkvsx
