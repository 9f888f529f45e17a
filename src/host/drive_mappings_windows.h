#pragma once

#include <vector>

#include "files/drive_table.h"

namespace jxkvsx {

// The drive letters the environment maps to host directories, as JXKVSX_DRIVE_C=D:\Boards\C
// says for C: (the letter in upper case), in the order A to Z, as host paths in UTF-8. Which
// directory a letter stands for is the machine's to say, like its terminal.
std::vector<DriveMapping> driveMappingsOfTheEnvironment();

}  // namespace jxkvsx
