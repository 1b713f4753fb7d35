// Plane 2 of display memory, which holds the character generator in the text modes: eight
// blocks of 256 glyphs, each glyph 32 bytes of which a 16-line cell shows the first 16, bit 7
// the leftmost dot. The BIOS loads a font into it at every text mode set and on request; a
// program can load its own through the ports. The VGA holds it; the renderer draws its
// characters from the block character map select names, which the model keeps at block 0.
#pragma once

#include <array>
#include <cstdint>

namespace platform::emulated {

constexpr uint32_t kPlaneBytes = 0x10000;
constexpr uint32_t kGlyphBytes = 32;
constexpr uint32_t kGlyphCount = 256;

// Where block n of the character generator starts in plane 2: blocks 0-3 every 16 KiB, blocks
// 4-7 8 KiB after them.
constexpr uint32_t FontBlockOffset(uint8_t block) {
  return (block & 3u) * 0x4000 + ((block & 4u) != 0 ? 0x2000 : 0);
}

struct CharacterGenerator {
  std::array<uint8_t, kPlaneBytes> plane{};

  // The glyph line a 16-line cell shows of `character` from the displayed block.
  uint8_t GlyphLine(uint8_t character, uint32_t line) const {
    return plane[character * kGlyphBytes + line];
  }
  // Whether a byte of plane 2 is one the display shows.
  static bool Shown(uint32_t offset, uint32_t cell_height) {
    return offset < kGlyphCount * kGlyphBytes && offset % kGlyphBytes < cell_height;
  }
};

}  // namespace platform::emulated
