#pragma once

#include <string>
#include <vector>

namespace jxkvsx {

// The program's arguments after its name, as the command line has them, in UTF-8 whatever the
// code page.
std::vector<std::string> commandLineArguments();

}  // namespace jxkvsx
