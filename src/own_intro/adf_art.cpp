// Artworx (ADF): a version byte, a palette of the EGA's 64 colours, a font, then rows of 80
// cells. Artworx draws in iCE colours.
#include <array>

#include "own_intro/art_bytes.h"
#include "own_intro/errors.h"

namespace own_intro {

namespace {

constexpr size_t kPaletteSize = 64 * 3;
constexpr size_t kFontOffset = 1 + kPaletteSize;
constexpr size_t kCellsOffset = kFontOffset + std::tuple_size_v<Font>;

// The palette holds all 64 colours of an EGA; the 16 text colours are the ones the EGA's
// attribute controller picks for them by default (brown is 20, the bright colours 56-63).
constexpr std::array<uint8_t, kTextColours> kEgaColourOfText = {0,  1,  2,  3,  4,  5,  20, 7,
                                                                56, 57, 58, 59, 60, 61, 62, 63};

}  // namespace

void ReadAdf(std::span<const uint8_t> content, const std::string& path, Art& art) {
  if (content.size() < kCellsOffset) {
    throw UsageError(path + ": " + std::to_string(content.size()) + " bytes, fewer than the " +
                     std::to_string(kCellsOffset) + " of an Artworx header, palette and font");
  }
  std::array<uint8_t, std::tuple_size_v<Palette>> colours{};
  for (int colour = 0; colour < kTextColours; ++colour) {
    for (int component = 0; component < 3; ++component) {
      colours[colour * 3 + component] = content[1 + kEgaColourOfText[colour] * 3 + component];
    }
  }
  art.palette = PaletteFrom(colours);
  art.font = FontFrom(content.subspan(kFontOffset));
  art.ice_colours = true;
  SetCellPairs(content.subspan(kCellsOffset), kColumns, path, art);
}

}  // namespace own_intro
