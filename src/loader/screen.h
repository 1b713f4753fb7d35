// An 80x25 screen of text cells, as the intro's logo block holds it.
#pragma once

#include <array>
#include <cstdint>

namespace loader {

constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr int kCellCount = kColumns * kRows;

struct Cell {
  uint8_t character = ' ';
  uint8_t attribute = 0x07;
};
using Screen = std::array<Cell, kCellCount>;

}  // namespace loader
