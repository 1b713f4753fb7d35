// The model draws 70 frames a second; a display shows at most one picture per refresh of
// its own, and a picture presented between two refreshes is work nobody sees. The window
// paces its frames so on a display within 1 % of the model's rate, where now and then a
// frame falls between two refreshes; any other display gets the resampler's pictures at
// refreshes of its own instead.
#pragma once

#include <chrono>

namespace presentation {

// Whether a display that refreshes this often is near enough the model's rate, within 1 %,
// for frames to be presented as they end, paced by RefreshPacing; any other display is
// given the resampler's pictures at refreshes of its own.
bool NearTheModelsRate(std::chrono::steady_clock::duration refresh);

class RefreshPacing {
 public:
  using Clock = std::chrono::steady_clock;

  explicit RefreshPacing(Clock::duration refresh) : refresh_(refresh) {}

  // Whether the frame due at `due` is to be presented: the first at or after each refresh.
  // Refreshes keep their own rhythm, so at 70 frames a second on a 69.5 Hz display 69.5 of
  // them are presented, not every second one; after a pause longer than a refresh they start
  // again from the frame that ends it.
  bool Take(Clock::time_point due);

 private:
  Clock::duration refresh_;
  Clock::time_point next_refresh_{};
};

}  // namespace presentation
