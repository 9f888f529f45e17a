/*
 * Looks up one environment variable per letter, A to Z, and collects those set.
 */
#include "host/drive_mappings_posix.h"

#include <cstdlib>
#include <string>

namespace jxkvsx {

std::vector<DriveMapping> driveMappingsOfTheEnvironment() {
  std::vector<DriveMapping> mappings;
  // The loop overwrites the final `?` with each letter.
  std::string name = "JXKVSX_DRIVE_?";
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    name.back() = letter;
    if (const char* directory = std::getenv(name.c_str())) mappings.emplace_back(letter, directory);
  }
  return mappings;
}

}  // namespace jxkvsx
