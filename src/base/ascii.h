#pragma once

#include <string>
#include <string_view>

namespace jxkvsx {

// The program's one case folding: the letters a to z become A to Z and every other byte stays
// as it is, code page 437's accented letters among them. It never asks the C library, whose
// answer would change with the locale a host was given.
constexpr char asciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c;
}

// `text` with asciiUpper applied to every byte.
std::string asciiUpperCase(std::string_view text);

// Whether `a` and `b` are the same bytes once both are folded by asciiUpper.
bool equalIgnoringAsciiCase(std::string_view a, std::string_view b);

}  // namespace jxkvsx
