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

}  // namespace platform
