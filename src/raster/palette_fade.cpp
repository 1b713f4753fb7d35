#include "raster/palette_fade.h"

#include "platform/machine.h"
#include "platform/system_state.h"
#include "platform/vga_ports.h"

namespace raster {

SYSTEM_STATE uint8_t SavedPalette[kPaletteBytes];

// A DAC component has six bits; the two above them are no part of it, and the fade's table
// has an entry for each of the 64 values only.
void CapturePalette(uint8_t (&buffer)[kPaletteBytes]) {
  platform::WritePort(platform::kDacReadIndexPort, 0);
  for (int at = 0; at < kPaletteBytes; ++at)
    buffer[at] = platform::ReadPort(platform::kDacDataPort) & 0x3F;
}

void SetPaletteLevel(uint8_t level) {
  const auto scale = [level](uint8_t component) {
    return static_cast<uint8_t>(static_cast<uint16_t>(level * component) / 63);
  };
  // Entry 0 goes out at once: the raster has just left its last colour in it, which the
  // scan lines below the bars show until this write.
  platform::WritePort(platform::kDacWriteIndexPort, 0);
  for (int at = 0; at < 3; ++at)
    platform::WritePort(platform::kDacDataPort, scale(SavedPalette[at]));
  // The other 765 components go through one table, as a component is 0..63. The table is
  // built by adding the level up, keeping level * component = 63 * quotient + remainder, so
  // it needs no division.
  uint8_t scaled[64];
  uint8_t quotient = 0;
  uint8_t remainder = 0;
  for (uint8_t& entry : scaled) {
    entry = quotient;
    remainder = static_cast<uint8_t>(remainder + level);
    if (remainder >= 63) {
      remainder = static_cast<uint8_t>(remainder - 63);
      ++quotient;
    }
  }
  platform::WritePortTranslated(platform::kDacDataPort, scaled, &SavedPalette[3],
                                kPaletteBytes - 3);
}

}  // namespace raster
