/*
 * Converts with explicit lengths, so embedded nulls survive and no terminator is counted.
 */
#include "host/utf16_windows.h"

#include <windows.h>

namespace jxkvsx {

std::wstring utf16Of(std::string_view utf8) {
  if (utf8.empty()) return {};
  // Never more units than bytes.
  const int size = static_cast<int>(utf8.size());
  std::wstring utf16(utf8.size(), L'\0');
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, utf16.data(), size);
  // Cuts the unused tail: "Caf\xC3\xA9" is 5 bytes but 4 units.
  utf16.resize(static_cast<std::size_t>(length > 0 ? length : 0));
  return utf16;
}

std::string utf8Of(std::wstring_view utf16) {
  if (utf16.empty()) return {};
  const int units = static_cast<int>(utf16.size());
  // Measured first, since one unit can take three bytes and the unit count is no upper bound.
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, utf16.data(), units, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, utf16.data(), units, utf8.data(), size, nullptr, nullptr);
  return utf8;
}

}  // namespace jxkvsx
