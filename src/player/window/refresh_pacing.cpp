/*
 * Thins frames to the display's rate by comparing due times with next_refresh_.
 */
#include "player/window/refresh_pacing.h"

namespace player {

bool RefreshPacing::Take(Clock::time_point due) {
  if (due < next_refresh_) return false;
  next_refresh_ += refresh_;
  if (next_refresh_ <= due) next_refresh_ = due + refresh_;
  return true;
}

}  // namespace player
