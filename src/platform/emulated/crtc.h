// The CRTC registers the text display depends on: where the displayed page starts and the
// hardware cursor's shape and place.
#pragma once

#include <cstdint>

namespace platform::emulated {

struct Crtc {
  uint16_t start_address = 0;   // in character cells
  uint8_t cursor_start = 0x0D;  // first scan line of the cursor in its cell; bit 5 hides it
  uint8_t cursor_end = 0x0E;
  uint16_t cursor_location = 0;  // in character cells

  bool CursorEnabled() const { return (cursor_start & 0x20) == 0; }
};

// The attribute controller of mode 3: text colour n shows DAC entry kTextPalette[n], so
// only text colour 0 shows entry 0.
constexpr uint8_t kTextPalette[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                      0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};

}  // namespace platform::emulated
