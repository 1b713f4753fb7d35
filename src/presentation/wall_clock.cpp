/*
 * Ties virtual time to the steady clock through start_, the wall moment of virtual time 0, which
 * only Lead moves.
 */
#include "presentation/wall_clock.h"

namespace presentation {

namespace {

constexpr auto kLagLimit = std::chrono::milliseconds(100);

WallClock::duration WallTime(platform::emulated::DotClock dots) {
  return std::chrono::duration_cast<WallClock::duration>(Dots(dots));
}

}  // namespace

WallClockPacer::WallClockPacer(platform::emulated::DotClock now)
    : start_(WallClock::now() - WallTime(now)) {}

WallClock::time_point WallClockPacer::Due(platform::emulated::DotClock at) const {
  return start_ + WallTime(at);
}

platform::emulated::DotClock WallClockPacer::At(WallClock::time_point wall) const {
  if (wall <= start_) return 0;
  return static_cast<platform::emulated::DotClock>(
      std::chrono::duration_cast<Dots>(wall - start_).count());
}

WallClock::duration WallClockPacer::Lead(platform::emulated::DotClock now) {
  const WallClock::time_point due = Due(now);
  const WallClock::time_point wall = WallClock::now();
  // At 250 ms behind, start_ moves on by 250 ms. This call still returns -250 ms, as `due` was
  // worked out before; the next one measures from the new start.
  if (wall - due > kLagLimit) start_ += wall - due;
  return due - wall;
}

}  // namespace presentation
