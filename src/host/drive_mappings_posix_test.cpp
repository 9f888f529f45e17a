#include "host/drive_mappings_posix.h"

#include <stdlib.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace jxkvsx {
namespace {

TEST(DriveMappingsOfTheEnvironment, EveryUpperCaseLetterSetInOrder) {
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    ::unsetenv(("JXKVSX_DRIVE_" + std::string(1, letter)).c_str());
  }
  ::setenv("JXKVSX_DRIVE_Z", "/srv/z", 1);
  ::setenv("JXKVSX_DRIVE_C", "/srv/dosemu/drive_c", 1);
  // Set but empty: a mapping still, which names no usable directory.
  ::setenv("JXKVSX_DRIVE_D", "", 1);
  // Not a drive's name.
  ::setenv("JXKVSX_DRIVE_e", "/srv/e", 1);
  ::setenv("JXKVSX_DRIVE_", "/srv/none", 1);
  const std::vector<DriveMapping> expected = {
      {'C', "/srv/dosemu/drive_c"}, {'D', ""}, {'Z', "/srv/z"}};
  EXPECT_EQ(driveMappingsOfTheEnvironment(), expected);
}

}  // namespace
}  // namespace jxkvsx
