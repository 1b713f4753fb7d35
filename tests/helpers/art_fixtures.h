// Art files made byte by byte for the tests of the readers: the cells, fonts and palettes of
// each format, with the SAUCE trailer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "own_intro/sauce.h"
#include "own_intro/screen.h"

namespace testing_support {

using Bytes = std::vector<uint8_t>;

inline Bytes Text(const std::string& text) {
  return {text.begin(), text.end()};
}

inline Bytes operator+(Bytes first, const Bytes& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

inline Bytes Little16(unsigned value) {
  return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
}

// `count` cells that differ from their neighbours, blink bits included; `seed` makes another
// such run.
inline std::vector<own_intro::Cell> PatternCells(size_t count, int seed = 0) {
  std::vector<own_intro::Cell> cells(count);
  for (size_t cell = 0; cell < count; ++cell) {
    cells[cell] = {static_cast<uint8_t>(cell * 7 + 1 + seed), static_cast<uint8_t>(cell * 13 + 5)};
  }
  return cells;
}

inline Bytes CellBytes(const std::vector<own_intro::Cell>& cells) {
  Bytes bytes;
  for (const own_intro::Cell& cell : cells)
    bytes.insert(bytes.end(), {cell.character, cell.attribute});
  return bytes;
}

inline Bytes Trailer(const own_intro::Sauce& sauce) {
  return Bytes{own_intro::kEndOfFile} + own_intro::SauceRecord(sauce);
}

// A font whose glyphs differ from each other and from the VGA's, and colours unlike the VGA's.
inline own_intro::Font OddFont() {
  own_intro::Font font{};
  for (size_t at = 0; at < font.size(); ++at) font[at] = static_cast<uint8_t>(at * 37 + at / 16);
  return font;
}
inline own_intro::Palette OddPalette() {
  own_intro::Palette palette{};
  for (size_t at = 0; at < palette.size(); ++at) palette[at] = static_cast<uint8_t>((at * 23) % 64);
  return palette;
}

inline Bytes XBinHeader(unsigned width, unsigned height, uint8_t flags, uint8_t font_height = 16) {
  return Text("XBIN\x1A") + Little16(width) + Little16(height) + Bytes{font_height, flags};
}

// An XBin with the cells as they are, and the font and palette if given.
inline Bytes XBinFile(unsigned width, const std::vector<own_intro::Cell>& cells, bool ice_colours,
                      const own_intro::Font* font, const own_intro::Palette* palette) {
  const uint8_t flags = (palette ? 0x01 : 0) | (font ? 0x02 : 0) | (ice_colours ? 0x08 : 0);
  Bytes bytes = XBinHeader(width, static_cast<unsigned>(cells.size() / width), flags);
  if (palette) bytes.insert(bytes.end(), palette->begin(), palette->end());
  if (font) bytes.insert(bytes.end(), font->begin(), font->end());
  return bytes + CellBytes(cells);
}

// An Artworx file: its 64 colours are all different, so the 16 text colours picked from them
// show which were picked.
inline Bytes AdfFile(const std::vector<own_intro::Cell>& cells, const own_intro::Font& font) {
  Bytes bytes = {1};
  for (int colour = 0; colour < 64; ++colour) {
    bytes.insert(bytes.end(), {static_cast<uint8_t>(colour), static_cast<uint8_t>(63 - colour),
                               static_cast<uint8_t>(colour / 2)});
  }
  bytes.insert(bytes.end(), font.begin(), font.end());
  return bytes + CellBytes(cells);
}

inline Bytes IdfHeader(unsigned columns, unsigned rows) {
  return Bytes{0x04, '1', '.', '4'} + Little16(0) + Little16(0) + Little16(columns - 1) +
         Little16(rows - 1);
}

inline Bytes IdfTrailer(const own_intro::Font& font, const own_intro::Palette& palette) {
  return Bytes(font.begin(), font.end()) + Bytes(palette.begin(), palette.end());
}

// Tundra's commands: one character in new colours, or a move.
inline Bytes TundraColour(uint32_t rgb) {
  return {0, static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
          static_cast<uint8_t>(rgb)};
}
inline Bytes TundraBoth(char character, uint32_t foreground, uint32_t background) {
  return Bytes{6, static_cast<uint8_t>(character)} + TundraColour(foreground) +
         TundraColour(background);
}
inline Bytes TundraMove(uint32_t row, uint32_t column) {
  Bytes bytes = {1};
  for (const uint32_t value : {row, column}) {
    for (int shift = 24; shift >= 0; shift -= 8)
      bytes.push_back(static_cast<uint8_t>(value >> shift));
  }
  return bytes;
}
inline Bytes TundraHeader() {
  return Text("\x18TUNDRA24");
}

}  // namespace testing_support
