#include "raster/raster_output.h"

#include "platform/machine.h"
#include "platform/vga_ports.h"
#include "raster/bars.h"
#include "raster/palette_fade.h"
#include "support/graphics_helpers.h"

namespace raster {

void ShowRaster() {
  using namespace platform;
  // With interrupts off nothing can delay the blue write past the blanking.
  DisableInterrupts();
  support::WaitVerticalRetrace();
  for (int line = 0; line < kRasterLines; ++line) {
    uint8_t* colour = &BarColours[line * 3];
    // Where no bar lights the line, it shows the art's colour 0 at the palette's level: black
    // for the intro's own logo, the paper of art drawn on another. The line takes it in place,
    // which the next RenderBars clears, so that one pointer serves both.
    if ((colour[0] | colour[1] | colour[2]) == 0) {
      colour[0] = Paper[0];
      colour[1] = Paper[1];
      colour[2] = Paper[2];
    }
    // Index, red and green change nothing on screen: the entry takes its colour with the
    // third component, so the blue write is the only step that has to land in the
    // horizontal blanking, and it comes right after the wait for it.
    WritePort(kDacWriteIndexPort, 0);
    WritePort(kDacDataPort, colour[0]);
    WritePort(kDacDataPort, colour[1]);
    support::WaitInputStatus(kStatusDisplayDisabled, 0);
    support::WaitInputStatus(kStatusDisplayDisabled, kStatusDisplayDisabled);
    WritePort(kDacDataPort, colour[2]);
  }
  EnableInterrupts();
}

}  // namespace raster
