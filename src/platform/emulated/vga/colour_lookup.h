// The last step of drawing a scan line: each dot's text colour (0-15) becomes its RGB.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/emulated/vga/frame.h"

namespace platform::emulated {

// out[i] = rgb[colours[i]] for `count` dots; every colour must be below 16.
void LookUpColours(const uint8_t* colours, const std::array<uint32_t, 16>& rgb, uint32_t* out,
                   size_t count);

// Draws scan line `line` of the frame from its dot colours in its line colours into `out`,
// 720 pixels: what the renderer draws for a line drawn whole in one palette.
void DrawInLineColours(const Frame& frame, int line, uint32_t* out);

// Draws the frame's scan line `line` into its pixels where the renderer left them deferred.
void FillDeferredPixels(Frame& frame, int line);

}  // namespace platform::emulated
