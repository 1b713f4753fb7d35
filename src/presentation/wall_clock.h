// Runs virtual time against the wall clock, for the real-time players.
#pragma once

#include <chrono>
#include <cstdint>

#include "platform/emulated/machine/clock.h"

namespace presentation {

using WallClock = std::chrono::steady_clock;
// Dots of the VGA's pixel clock as a duration of the standard library.
using Dots = std::chrono::duration<int64_t, std::ratio<1, platform::emulated::kDotClockHz>>;

class WallClockPacer {
 public:
  // From now on, virtual time `now` is the present.
  explicit WallClockPacer(platform::emulated::DotClock now);

  // Returns the moment of the wall clock at which virtual time `at` is due.
  WallClock::time_point Due(platform::emulated::DotClock at) const;
  // Returns the virtual time due at moment `wall` of the wall clock; 0 before the start.
  platform::emulated::DotClock At(WallClock::time_point wall) const;
  // Returns how far virtual time `now` is ahead of the wall clock: the time to wait when
  // positive, none when the model is behind. When the model is more than a tenth of a second behind
  // (the process was stopped, the window dragged, the terminal stalled), it picks up from
  // the present instead of racing to catch up.
  WallClock::duration Lead(platform::emulated::DotClock now);

 private:
  WallClock::time_point start_;
};

}  // namespace presentation
