// The frames the player presents, held against the display's refresh: as many frames as the
// display has refreshes, and never more.
#include "presentation/refresh_pacing.h"

#include <gtest/gtest.h>

namespace {

using presentation::RefreshPacing;
using Clock = RefreshPacing::Clock;

constexpr double kFrameHz = 70.086;

Clock::duration Seconds(double seconds) {
  return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// How many of the display frames due over `seconds` from `start` are presented.
int Presented(RefreshPacing& pacing, Clock::time_point start, double seconds) {
  int presented = 0;
  for (int frame = 0; frame < seconds * kFrameHz; ++frame) {
    presented += pacing.Take(start + Seconds(frame / kFrameHz));
  }
  return presented;
}

TEST(RefreshPacingTest, PresentsOneFramePerRefreshOrEveryFrameOnAFasterDisplay) {
  struct Case {
    double refresh_hz;
    int presented_in_10_s;
  };
  for (const Case test : {Case{60, 600}, Case{50, 500}, Case{30, 300}, Case{144, 701}}) {
    SCOPED_TRACE(test.refresh_hz);
    RefreshPacing pacing(Seconds(1 / test.refresh_hz));
    const Clock::time_point start = Clock::now();
    EXPECT_NEAR(Presented(pacing, start, 10), test.presented_in_10_s, 1);

    // After a pause the first frame is presented, and the rhythm goes on as before.
    const Clock::time_point later = start + Seconds(12);
    EXPECT_TRUE(pacing.Take(later));
    EXPECT_NEAR(Presented(pacing, later + Seconds(1 / kFrameHz), 10), test.presented_in_10_s, 1);
  }
}

// Only a display within 1 % of the model's 70.086 Hz is paced frame by frame; one at 72 or
// 75 Hz would show the bars' on and off as flicker, and gets the resampler's pictures.
TEST(RefreshPacingTest, OnlyADisplayNearTheModelsRateIsPacedFrameByFrame) {
  const struct {
    double refresh_hz;
    bool near;
  } cases[] = {{60, false},  {69, false}, {69.5, true}, {70.086, true},
               {70.7, true}, {71, false}, {72, false},  {75, false}};
  for (const auto& test : cases) {
    EXPECT_EQ(presentation::NearTheModelsRate(Seconds(1 / test.refresh_hz)), test.near)
        << test.refresh_hz << " Hz";
  }
}

}  // namespace
