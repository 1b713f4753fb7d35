// Channel 0 of the PC's timer: it interrupts every 65536 counts of its 1.193182 MHz clock,
// about 18.2 times a second, and the BIOS counts its ticks.
#pragma once

#include <cstdint>

#include "platform/emulated/machine/clock.h"

namespace platform::emulated {

class Timer {
 public:
  // The moment of the next tick that has not been taken.
  DotClock NextTick() const { return next_tick_; }
  // Takes the ticks due at `now` and returns true if there were any. The interrupt
  // controller holds one request, so ticks missed meanwhile (while interrupts were disabled)
  // are lost, as on the hardware, and the BIOS count falls behind.
  bool TakeTicks(DotClock now) {
    if (next_tick_ > now) return false;
    while (next_tick_ <= now) next_tick_ = TickTime(++ticks_taken_ + 1);
    return true;
  }

 private:
  static constexpr uint64_t kTimerHz = 1'193'182;
  static constexpr uint64_t kCountsPerTick = 65536;

  // The moment of tick number `tick`, counted from 1 at power-on.
  static constexpr DotClock TickTime(uint64_t tick) {
    return (tick * kCountsPerTick * kDotClockHz + kTimerHz - 1) / kTimerHz;
  }

  uint64_t ticks_taken_ = 0;
  DotClock next_tick_ = TickTime(1);
};

}  // namespace platform::emulated
