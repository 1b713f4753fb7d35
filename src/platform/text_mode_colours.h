// The colours of the VGA's text modes, as a mode set leaves them: the 64 DAC entries it
// loads, the entry each of the 16 text colours shows, and how the DAC turns a component of six
// bits into the eight of its output. The model PC sets them up from here, the system code
// fades them, and the art readers match colours against them. Freestanding.
#pragma once

#include <stdint.h>

namespace platform {

// The DAC entry each of the 16 text colours shows, as the palette registers of a text mode
// set map them: only text colour 0 shows entry 0.
inline constexpr uint8_t kTextColourEntries[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                                   0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};

// One component (0 red, 1 green, 2 blue) of the 64-colour palette a text mode set loads:
// each entry's six bits are rgbRGB, the primary colours at two thirds and the secondary ones
// at one third of full scale.
constexpr uint8_t TextModeComponent(int entry, int component) {
  const int primary_bit = 2 - component;
  const int secondary_bit = 5 - component;
  return static_cast<uint8_t>(((entry >> primary_bit) & 1) * 42 +
                              ((entry >> secondary_bit) & 1) * 21);
}

// A DAC component of 6 bits as the DAC's 8-bit output shows it: its high bits repeated in
// the low ones, so that 63 is full scale.
constexpr uint8_t Expand6To8(uint8_t component) {
  return static_cast<uint8_t>((component << 2) | (component >> 4));
}

}  // namespace platform
