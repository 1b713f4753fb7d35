#include "raster/palette_fade.h"

#include "platform/machine.h"
#include "platform/system_state.h"
#include "platform/text_mode_colours.h"
#include "platform/vga_ports.h"

namespace raster {

SYSTEM_STATE uint8_t SavedPalette[kPaletteBytes];
SYSTEM_STATE const uint8_t* Paper;

namespace {

// Text colour 0 at every level, worked out with the rest of the palette, so that a fade step
// only points at it.
SYSTEM_STATE uint8_t PaperAtLevel[(kTopLevel + 1) * 3];

}  // namespace

// A DAC component has six bits; the two above them are no part of it, and the fade's table
// has an entry for each of the 64 values only.
void CapturePalette(uint8_t (&buffer)[kPaletteBytes]) {
  platform::WritePort(platform::kDacReadIndexPort, 0);
  for (int at = 0; at < kPaletteBytes; ++at)
    buffer[at] = platform::ReadPort(platform::kDacDataPort) & 0x3F;
}

// A fade step has to fit, with the bars and the scroller, between the end of the raster and
// the next retrace, and 768 look-ups take longer there than the port writes themselves. So
// the saved palette is worked out at every level once, 48 KiB beside the program, and a step
// only sends one level. Each level's table of the 64 component values is built by adding the
// level up, keeping level * component = 63 * quotient + remainder, so it needs no division.
void ScalePalette() {
  uint8_t* paper = PaperAtLevel;
  for (uint8_t level = 0; level <= kTopLevel; ++level) {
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
    // Kept a loop: the DOS program's size is near its bound.
#pragma GCC unroll 1
    for (int component = 0; component < 3; ++component) *paper++ = scaled[SavedPalette[component]];
    platform::CopyTranslatedToMemory(platform::SpareSegment(),
                                     static_cast<uint16_t>(level * kPaletteBytes), scaled,
                                     SavedPalette, kPaletteBytes);
  }
}

void SetPaletteLevel(uint8_t level) {
  // A level's colours lie at level * 768, three times the paper's offset shifted by 8: a
  // shift where a multiplication by 768 would cost the 386 more than the paper's pointer.
  const unsigned paper_offset = level * 3u;
  Paper = &PaperAtLevel[paper_offset];
  platform::WritePort(platform::kDacWriteIndexPort, 0);
  platform::WritePortFromMemory(platform::kDacDataPort, platform::SpareSegment(),
                                static_cast<uint16_t>(paper_offset << 8), kPaletteBytes);
}

void SetTextColours(const uint8_t* colours) {
  for (int colour = 1; colour < 16; ++colour) {
    platform::WritePort(platform::kDacWriteIndexPort, platform::kTextColourEntries[colour]);
    for (int at = 0; at < 3; ++at)
      platform::WritePort(platform::kDacDataPort, colours[colour * 3 + at]);
  }
}

void SetPaper(const uint8_t* colour) {
  __builtin_memcpy(SavedPalette, colour, 3);
}

}  // namespace raster
