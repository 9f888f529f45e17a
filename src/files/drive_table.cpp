/*
 * Maps drive letters to host directories through arrays indexed from 'A', and builds the tables
 * that hold them. Both lookups and the mapping loop test isDriveLetter before folding a letter to
 * an index, so 'c' and 'C' share index 2 and no other byte reaches the arrays. oneDrive makes no
 * such test and relies on its caller to pass a letter.
 */
#include "files/drive_table.h"

#include <utility>

#include "base/ascii.h"

namespace jxkvsx {

bool isDriveLetter(char c) {
  return asciiUpper(c) >= 'A' && asciiUpper(c) <= 'Z';
}

const std::string& DriveTable::rootOf(char letter) const {
  // Static, as the caller gets a reference that must outlive the call.
  static const std::string kNoDrive;
  if (!isDriveLetter(letter)) return kNoDrive;
  return roots[static_cast<std::size_t>(asciiUpper(letter) - 'A')];
}

const std::vector<std::string>& DriveTable::currentDirectoryOf(char letter) const {
  static const std::vector<std::string> kRoot;
  if (!isDriveLetter(letter)) return kRoot;
  return currentDirectories[static_cast<std::size_t>(asciiUpper(letter) - 'A')];
}

DriveTable oneDrive(char letter, std::string root) {
  DriveTable drives;
  drives.currentDrive = asciiUpper(letter);
  drives.roots[static_cast<std::size_t>(drives.currentDrive - 'A')] = std::move(root);
  return drives;
}

DriveTable driveTableFrom(std::span<const DriveMapping> mappings, DriveTable defaults,
                          const RootCheck& usable) {
  for (const auto& [letter, directory] : mappings) {
    if (!isDriveLetter(letter)) continue;
    const auto index = static_cast<std::size_t>(asciiUpper(letter) - 'A');
    // The empty name is sorted out first, so usable is never called with one.
    defaults.roots[index] = !directory.empty() && usable(directory) ? directory : "";
    // The directory the host keeps for the letter is on a drive the mapping has replaced.
    defaults.currentDirectories[index].clear();
  }
  return defaults;
}

bool isDirectoryOn(FileSystem& files, const std::string& directory) {
  FileStatus status;
  return files.status(directory, status) == HostError::none && status.kind == FileKind::directory;
}

}  // namespace jxkvsx
