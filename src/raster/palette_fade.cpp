#include "raster/palette_fade.h"

#include "platform/machine.h"
#include "platform/system_state.h"
#include "platform/vga_ports.h"

namespace raster {

SYSTEM_STATE uint8_t SavedPalette[kPaletteBytes];

void CapturePalette(uint8_t (&buffer)[kPaletteBytes]) {
  platform::WritePort(platform::kDacReadIndexPort, 0);
  for (int at = 0; at < kPaletteBytes; ++at)
    buffer[at] = platform::ReadPort(platform::kDacDataPort);
}

void SetPaletteLevel(uint8_t level) {
  platform::WritePort(platform::kDacWriteIndexPort, 0);
  for (int at = 0; at < kPaletteBytes; ++at) {
    const uint16_t product = static_cast<uint16_t>(level * SavedPalette[at]);
    platform::WritePort(platform::kDacDataPort, static_cast<uint8_t>(product / 63));
  }
}

}  // namespace raster
