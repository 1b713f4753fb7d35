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

// Text colour 0 as SetPaletteLevel last showed it, red, green and blue: the colour the raster
// shows on its lines that no bar lights.
extern const uint8_t* Paper;

void CapturePalette(uint8_t (&buffer)[kPaletteBytes]);
// Works SavedPalette out at every level, for SetPaletteLevel to send; once after each change
// of SavedPalette.
void ScalePalette();
void SetPaletteLevel(uint8_t level);
// Sets the DAC entries of text colours 1-15 to the colours given for them, red, green and blue
// of each of the 16 (0-63). Colour 0's entry is the raster's, which it keeps.
void SetTextColours(const uint8_t* colours);
// Makes the colour given, red, green and blue (0-63), colour 0 of SavedPalette: the paper the
// raster shows around the bars. Entry 0 of the DAC is left black, so that the screen does not
// show the paper before the fade-in brings it.
void SetPaper(const uint8_t* colour);

}  // namespace raster
