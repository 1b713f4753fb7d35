/*
 * Compares a display's refresh with the model's frame time, and lets through at most one frame per
 * refresh.
 */
#include "presentation/refresh_pacing.h"

#include <cmath>

#include "platform/emulated/machine/clock.h"

namespace presentation {

bool NearTheModelsRate(std::chrono::steady_clock::duration refresh) {
  using platform::emulated::kDotClockHz;
  using platform::emulated::kDotsPerFrame;
  const double ratio = std::chrono::duration<double>(refresh).count() * kDotClockHz / kDotsPerFrame;
  return std::abs(ratio - 1) <= 0.01;
}

bool RefreshPacing::Take(Clock::time_point due) {
  if (due < next_refresh_) return false;
  next_refresh_ += refresh_;
  // After a gap, stepping by single refreshes would let a burst of late frames through.
  if (next_refresh_ <= due) next_refresh_ = due + refresh_;
  return true;
}

}  // namespace presentation
