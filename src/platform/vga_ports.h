// The VGA's ports as the intro drives them.
#pragma once

#include <stdint.h>

namespace platform {

constexpr uint16_t kDacReadIndexPort = 0x3C7;
constexpr uint16_t kDacWriteIndexPort = 0x3C8;
constexpr uint16_t kDacDataPort = 0x3C9;
constexpr uint16_t kInputStatusPort = 0x3DA;

// Input status 1: bit 0 is set while no pixels are shown (either blanking), bit 3 during
// the vertical retrace.
constexpr uint8_t kStatusDisplayDisabled = 0x01;
constexpr uint8_t kStatusVerticalRetrace = 0x08;

// The DAC entry each of the 16 text colours shows, as the palette registers of a text mode
// set map them: only text colour 0 shows entry 0.
inline constexpr uint8_t kTextColourEntries[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                                   0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};

}  // namespace platform
