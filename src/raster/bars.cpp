#include "raster/bars.h"

#include "platform/system_state.h"
#include "support/six_byte_real.h"

namespace raster {

SYSTEM_STATE uint16_t WaveTable[256];
SYSTEM_STATE uint16_t BarPhase[3];
SYSTEM_STATE uint8_t BarColours[kRasterLines * 3];

namespace {

constexpr int kBarHalf = 32;
// The wave's centre is (360 - 64) / 2, so that a bar at either end of its swing just touches
// the first or the last line.
constexpr int32_t kWaveCentre = 148;

}  // namespace

void BuildWaveTable() {
  using support::FromInteger;
  for (int32_t step = 0; step < 256; ++step) {
    // Two sine periods over 255 steps, so step 255 repeats step 0.
    const support::SixByteReal angle = FromInteger(step * 4) * support::kPi / FromInteger(255);
    const int32_t offset = support::Round(support::Sin(angle) * FromInteger(kWaveCentre));
    WaveTable[step] = static_cast<uint16_t>(offset + kWaveCentre);
  }
}

void RenderBars() {
  __builtin_memset(BarColours, 0, sizeof BarColours);
  // Each bar owns one component of the triple, so overlapping bars mix instead of hiding.
  for (int bar = 0; bar < 3; ++bar) {
    uint8_t* line = &BarColours[WaveTable[BarPhase[bar]] * 3 + bar];
    // The rising half's component in the low byte and the falling half's in the high byte,
    // so that one addition moves both on, 2 up and 2 down: a line pair is two stores, the
    // addition and the loop's step.
    uint16_t components = 63 << 8;
    for (uint8_t* const end = line + kBarHalf * 3; line < end; line += 3) {
      line[0] = static_cast<uint8_t>(components);
      line[kBarHalf * 3] = static_cast<uint8_t>(components >> 8);
      components = static_cast<uint16_t>(components + 0xFE02);
    }
    // Step 255 is followed by 1: the wave's step 0 is the same as its step 255. A phase is
    // never above 255, so a comparison does what a division by 255 would.
    BarPhase[bar] = BarPhase[bar] >= 255 ? 1 : static_cast<uint16_t>(BarPhase[bar] + 1);
  }
}

}  // namespace raster
