#pragma once

#include <vector>

#include "files/drive_table.h"

namespace jxkvsx {

// The drive letters the environment maps to host directories, as JXKVSX_DRIVE_C=D:\Boards\C
// says for C: (the letter in upper case), in the order A to Z. Host paths are code page 437
// here: a directory whose name that code page cannot spell gets "?" in its place, which no name
// holds, so that its drive is never found. Which directory a letter stands for is the machine's
// to say, like its terminal.
std::vector<DriveMapping> driveMappingsOfTheEnvironment();

}  // namespace jxkvsx
