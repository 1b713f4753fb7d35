// Recordings at other rates than the display's (--record DIR/ --fps RATE), held against the
// display's own frames: each resampled frame must be the mean of the light the display showed
// over its window, worked out here from the exact frames with the sRGB formulas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "helpers/child_process.h"
#include "helpers/picture.h"
#include "platform/emulated/machine/clock.h"

namespace {

using platform::emulated::kDotClockHz;
using platform::emulated::kDotsPerFrame;
using testing_support::Finished;
using testing_support::Picture;
using testing_support::ReadPng;
using testing_support::RunToEnd;
using testing_support::TemporaryFolder;

constexpr double kFrameSeconds = static_cast<double>(kDotsPerFrame) / kDotClockHz;
// The warm-up takes 10 display frames and the fade-in 63, one level each; in the main display
// each pass of the frame loop takes two, the bars drawn in one of them.
constexpr double kFadeInStart = 10 * kFrameSeconds;
constexpr double kMainDisplayStart = (10 + 63) * kFrameSeconds;
// A little later the scroller has written its first text.
constexpr double kMainDisplaySettled = kMainDisplayStart + 0.2;
constexpr double kKeyAt = 3;

// Records PNG frames into the folder and returns their names in order.
std::vector<std::string> Record(const TemporaryFolder& folder,
                                const std::vector<std::string>& options) {
  std::vector<std::string> arguments{FLUMOX96_PATH, "--record", folder.Path() + "/", "--key-at",
                                     std::to_string(kKeyAt)};
  arguments.insert(arguments.end(), options.begin(), options.end());
  const Finished finished = RunToEnd(arguments);
  EXPECT_EQ(finished.exit_code, 0) << finished.error;
  return folder.Names();
}

std::vector<Picture> RecordFrames(const TemporaryFolder& folder,
                                  const std::vector<std::string>& options) {
  std::vector<Picture> frames;
  for (const std::string& name : Record(folder, options)) frames.push_back(ReadPng(folder / name));
  return frames;
}

double Linear(uint32_t pixel, int shift) {
  static const std::vector<double> kLinear = [] {
    std::vector<double> table;
    for (int value = 0; value < 256; ++value) {
      const double encoded = value / 255.0;
      table.push_back(encoded <= 0.04045 ? encoded / 12.92
                                         : std::pow((encoded + 0.055) / 1.055, 2.4));
    }
    return table;
  }();
  return kLinear[pixel >> shift & 0xFF];
}

int Encoded(double linear) {
  const double encoded =
      linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
  return static_cast<int>(std::lround(encoded * 255));
}

// The display's light over (end - window, end], in seconds, each display frame showing for
// one frame's time from its number's; returns the pixels of that mean, rounded to sRGB.
Picture WindowedMean(const std::vector<Picture>& frames, double end, double window) {
  const double start = std::max(0.0, end - window);
  std::vector<std::pair<const Picture*, double>> shares;
  for (size_t number = 0; number < frames.size(); ++number) {
    const double from = std::max(start, number * kFrameSeconds);
    const double until = std::min(end, (number + 1) * kFrameSeconds);
    if (until > from) shares.emplace_back(&frames[number], until - from);
  }
  double total = 0;
  for (const auto& share : shares) total += share.second;
  Picture mean{frames[0].width, frames[0].height, std::vector<uint32_t>(frames[0].pixels.size())};
  for (size_t at = 0; at < mean.pixels.size(); ++at) {
    // A pixel that all the frames show alike is its own mean.
    const uint32_t first = shares.front().first->pixels[at];
    if (std::all_of(shares.begin(), shares.end(),
                    [&](const auto& share) { return share.first->pixels[at] == first; })) {
      mean.pixels[at] = first;
      continue;
    }
    uint32_t pixel = 0;
    for (const int shift : {16, 8, 0}) {
      double light = 0;
      for (const auto& [frame, time] : shares) light += Linear(frame->pixels[at], shift) * time;
      pixel |= static_cast<uint32_t>(Encoded(light / total)) << shift;
    }
    mean.pixels[at] = pixel;
  }
  return mean;
}

int LargestDifference(const Picture& a, const Picture& b) {
  int largest = 0;
  for (size_t at = 0; at < a.pixels.size(); ++at) {
    for (const int shift : {16, 8, 0}) {
      largest = std::max(largest, std::abs(static_cast<int>(a.pixels[at] >> shift & 0xFF) -
                                           static_cast<int>(b.pixels[at] >> shift & 0xFF)));
    }
  }
  return largest;
}

// The window of an output of `rate` frames a second: the fewest pairs of display frames
// that cover one output frame.
double WindowFor(double rate) {
  return 2 * kFrameSeconds * std::ceil(1 / (rate * 2 * kFrameSeconds) - 1e-9);
}

// The light of a picture, as the sum of its channels in linear light, at every pixel or at
// those `wanted` marks.
double Light(const Picture& picture, const std::vector<bool>& wanted = {}) {
  double light = 0;
  for (size_t at = 0; at < picture.pixels.size(); ++at) {
    if (!wanted.empty() && !wanted[at]) continue;
    for (const int shift : {16, 8, 0}) light += Linear(picture.pixels[at], shift);
  }
  return light;
}

class ResampledRecordingTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    exact_ = new std::vector<Picture>(RecordFrames(TemporaryFolder(), {}));
  }
  static void TearDownTestSuite() { delete exact_; }

  static double Length() { return exact_->size() * kFrameSeconds; }

  static inline std::vector<Picture>* exact_ = nullptr;
  TemporaryFolder folder_;
};

TEST_F(ResampledRecordingTest, FramesAreTheDisplaysLightOverTheirWindows) {
  ASSERT_GT(exact_->size(), 200u);
  for (const double rate : {60.0, 50.0, 30.0, 75.0, 144.0}) {
    SCOPED_TRACE("at " + std::to_string(rate) + " frames a second");
    TemporaryFolder folder;
    const std::vector<std::string> names = Record(folder, {"--fps", std::to_string(rate)});
    // The last frame ends with the recording, however little of an output frame is left.
    ASSERT_EQ(names.size(), static_cast<size_t>(std::ceil(Length() * rate - 1e-9)));
    for (size_t number = 0; number < names.size(); number += 5) {
      const double end = std::min(Length(), (number + 1) / rate);
      const int difference = LargestDifference(ReadPng(folder / names[number]),
                                               WindowedMean(*exact_, end, WindowFor(rate)));
      EXPECT_LE(difference, 1) << "frame " << number;
    }
    EXPECT_EQ(LargestDifference(ReadPng(folder / names.back()), exact_->back()), 0)
        << "the screen left behind";
  }
}

// On a VGA monitor the bars, on in every other display frame, look steady at half their
// strength. At 60 frames a second each frame holds as much of their on as of their off, so the
// light changes from frame to frame only as the bars move and the scroller turns, a small part
// of what the bars' on and off changes it by; and the fade-in brightens step by even step.
TEST_F(ResampledRecordingTest, BarsHoldSteadyAndFadesRiseEvenlyAt60) {
  const std::vector<Picture> frames = RecordFrames(folder_, {"--fps", "60"});
  const auto largest_change = [](const std::vector<Picture>& pictures, double rate, double from,
                                 double until) {
    double largest = 0;
    for (size_t number = 1; number < pictures.size(); ++number) {
      const double end = (number + 1) / rate;
      if (end - WindowFor(rate) < from || end > until) continue;
      const double change = std::abs(Light(pictures[number]) - Light(pictures[number - 1]));
      largest = std::max(largest, change);
    }
    return largest;
  };
  const double on_off = largest_change(*exact_, 1 / kFrameSeconds, kMainDisplaySettled, kKeyAt);
  const double resampled = largest_change(frames, 60, kMainDisplaySettled, kKeyAt);
  EXPECT_GT(on_off, 0.01) << "the bars' on and off";
  EXPECT_LT(resampled, on_off / 10) << "the bars' on and off shows";

  // The logo's pixels are those that show in the main display with the bars on and off
  // alike.
  const size_t main_display = static_cast<size_t>(kMainDisplayStart / kFrameSeconds) + 2;
  std::vector<bool> logo;
  for (size_t at = 0; at < frames[0].pixels.size(); ++at) {
    const uint32_t pixel = (*exact_)[main_display].pixels[at];
    logo.push_back(pixel != 0 && pixel == (*exact_)[main_display + 1].pixels[at]);
  }
  // The fade-in at 60 frames a second moves by 1.17 of its levels a frame, so no frame
  // brightens the logo by much more than the largest of the levels around it does, as a
  // dropped display frame would, and none darkens it.
  const auto logo_light = [&logo](const Picture& picture) { return Light(picture, logo); };
  size_t steps = 0;
  for (size_t number = 1; number < frames.size(); ++number) {
    const double end = (number + 1) / 60.0;
    const double start = end - 1 / 60.0 - WindowFor(60);
    if (start < kFadeInStart || end > kMainDisplayStart) continue;
    double level_step = 0;
    for (auto frame = static_cast<size_t>(start / kFrameSeconds);
         frame <= static_cast<size_t>(end / kFrameSeconds) + 1; ++frame) {
      level_step =
          std::max(level_step, logo_light((*exact_)[frame + 1]) - logo_light((*exact_)[frame]));
    }
    // The first levels are too low to show on the logo's colours.
    if (level_step == 0) continue;
    const double step = logo_light(frames[number]) - logo_light(frames[number - 1]);
    EXPECT_GE(step, 0) << "the fade-in darkens at frame " << number;
    EXPECT_LT(step, 1.5 * level_step) << "the fade-in jumps at frame " << number;
    ++steps;
  }
  EXPECT_GT(steps, 40u);
}

}  // namespace
