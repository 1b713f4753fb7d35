// The whole palette, captured once and shown at a brightness level from 0 (black) to 63
// (as captured).
#pragma once

#include <stdint.h>

namespace raster {

constexpr int kPaletteBytes = 256 * 3;

// Holds the palette as the intro captured it at start, red, green and blue of each entry;
// SetPaletteLevel shows it scaled.
extern uint8_t SavedPalette[kPaletteBytes];

constexpr uint8_t kTopLevel = 63;

void CapturePalette(uint8_t (&buffer)[kPaletteBytes]);
// Works SavedPalette out at every level, for SetPaletteLevel to send; once after each change
// of SavedPalette.
void ScalePalette();
void SetPaletteLevel(uint8_t level);

}  // namespace raster
