// The whole palette, captured once and shown at a brightness level from 0 (black) to 63
// (as captured).
#pragma once

#include <stdint.h>

namespace raster {

constexpr int kPaletteBytes = 256 * 3;

// Holds the palette as the intro captured it at start, red, green and blue of each entry;
// SetPaletteLevel shows it scaled.
extern uint8_t SavedPalette[kPaletteBytes];

void CapturePalette(uint8_t (&buffer)[kPaletteBytes]);
void SetPaletteLevel(uint8_t level);

}  // namespace raster
