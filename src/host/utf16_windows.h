#pragma once

// Text between UTF-8, which the programs keep, and UTF-16, which the wide Win32 calls take.

#include <string>
#include <string_view>

namespace jxkvsx {

// `utf8` in UTF-16; a byte that is not part of UTF-8 becomes U+FFFD.
std::wstring utf16Of(std::string_view utf8);

// `utf16` in UTF-8; half of a surrogate pair alone becomes U+FFFD.
std::string utf8Of(std::wstring_view utf16);

}  // namespace jxkvsx
