#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace jxkvsx {

inline constexpr int kRows = 25;
inline constexpr int kColumns = 80;
// Rows 1 to 24 scroll; row 25 stays put.
inline constexpr int kTextAreaRows = 24;

struct Colours {
  int foreground = 7;
  int background = 0;
  friend bool operator==(const Colours&, const Colours&) = default;
};

// One character cell: a code page 437 byte in its colours.
struct Cell {
  std::uint8_t character = ' ';
  Colours colours;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// One 25 x 80 text page with its own cursor, a plain value. Rows and columns count from 1.
struct Page {
  std::array<Cell, std::size_t{kRows} * kColumns> cells{};
  int row = 1;
  int column = 1;

  Cell& cellAt(int r, int c) { return cells[static_cast<std::size_t>((r - 1) * kColumns + c - 1)]; }
  const Cell& cellAt(int r, int c) const {
    return cells[static_cast<std::size_t>((r - 1) * kColumns + c - 1)];
  }
  // The characters of one row, 80 bytes.
  std::string rowText(int r) const;
  // All 25 rows' characters, each followed by "\n", trailing blanks of each row removed.
  std::string toString() const;
  friend bool operator==(const Page&, const Page&) = default;
};

}  // namespace jxkvsx
