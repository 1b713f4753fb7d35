// One frame's work outside the waits, as the main display does it: the bars, the cursor
// placement and a scroller tick. Run under callgrind (bench/run does) to count the
// instructions of FrameWork and what it calls.
#include "intro/scroller.h"
#include "platform/console.h"
#include "platform/emulated/machine/machine.h"
#include "raster/bars.h"

namespace {

constexpr int kFrames = 777;  // one whole pass of the scroller

[[gnu::noinline]] void FrameWork() {
  raster::RenderBars();
  platform::PlaceCursor(8, 20);
  intro::ScrollerTick();
}

}  // namespace

int main() {
  using namespace platform::emulated;
  Machine machine;
  MachineScope scope(machine);
  platform::RuntimeStartup();
  platform::ConsoleStartup();
  for (int bar = 0; bar < 3; ++bar) raster::BarPhase[bar] = static_cast<uint16_t>(10 * bar);
  raster::BuildWaveTable();
  intro::StartScroller();
  for (int frame = 0; frame < kFrames; ++frame) FrameWork();
  return 0;
}
