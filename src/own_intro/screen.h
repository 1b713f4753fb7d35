// An 80x25 screen of text cells, as the intro's logo block holds it, and the character
// generator font and text colours a screen of art may bring with it.
#pragma once

#include <array>
#include <cstdint>

namespace own_intro {

constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr int kCellCount = kColumns * kRows;

struct Cell {
  uint8_t character = ' ';
  uint8_t attribute = 0x07;
};
using Screen = std::array<Cell, kCellCount>;

// 256 glyphs of 8x16: row r of glyph c is byte c * 16 + r, bit 7 its leftmost dot.
constexpr int kGlyphHeight = 16;
using Font = std::array<uint8_t, 256 * kGlyphHeight>;

// Red, green and blue of each of the 16 text colours, as 6-bit DAC values.
constexpr int kTextColours = 16;
using Palette = std::array<uint8_t, kTextColours * 3>;

}  // namespace own_intro
