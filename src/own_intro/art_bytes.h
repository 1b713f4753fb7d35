// What the readers of the binary formats (BIN, XBin, Artworx, iCE Draw) share: numbers,
// fonts and palettes in their bytes, the place named in messages, and rows of cells.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "own_intro/art_file.h"

namespace own_intro {

inline uint16_t Little16(std::span<const uint8_t> bytes, size_t at) {
  return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// "FILE: offset N: ", the start of a message about the byte at `offset`.
std::string AtOffset(const std::string& path, size_t offset);

// 256 glyphs of 16 bytes.
Font FontFrom(std::span<const uint8_t> bytes);
// 16 colours of three 6-bit components; like the DAC, it keeps only the low six bits.
Palette PaletteFrom(std::span<const uint8_t> bytes);

// Character/attribute pairs, `columns` cells a row (the first of each that the intro can show
// kept); a last row left short is filled with blank cells. Throws UsageError for a half cell at the
// end or a picture past the largest.
void SetCellPairs(std::span<const uint8_t> pairs, int columns, const std::string& path, Art& art);

}  // namespace own_intro
