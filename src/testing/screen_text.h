#pragma once

// Readable renderings of a text page for golden comparisons.

#include <string>
#include <string_view>

#include "console/page.h"

namespace jxkvsx::testing {

// The page's characters as toString gives them, with the code page 437 box, shade and block
// characters the screens use turned into their UTF-8 forms so that goldens can show them.
std::string screenText(const Page& page);

// One hex digit per cell for its foreground colour, "." for a blank cell; trailing "." removed.
std::string foregroundMap(const Page& page);

// One hex digit per cell for its background colour, "." for black; trailing "." removed.
std::string backgroundMap(const Page& page);

// A golden text written as a raw string that opens on a line of its own: the first "\n" dropped.
std::string golden(std::string_view text);

}  // namespace jxkvsx::testing
