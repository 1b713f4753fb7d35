// Sends the 360 lines of BarColours into palette entry 0, one per scan line, in step with
// the beam; a line no bar lights gets the paper (palette_fade.h).
#pragma once

namespace raster {

void ShowRaster();

}  // namespace raster
