// The three colour bars: where each stands on its sine wave, and the colour of every raster
// line that they give.
#pragma once

#include <stdint.h>

namespace raster {

constexpr int kRasterLines = 360;

// Top line of a bar at each step of the wave, 0..296.
extern uint16_t WaveTable[256];
// Each bar's next step (red, green, blue).
extern uint16_t BarPhase[3];
// One red, green, blue triple per raster line, from the top.
extern uint8_t BarColours[kRasterLines * 3];

void BuildWaveTable();
void RenderBars();

}  // namespace raster
