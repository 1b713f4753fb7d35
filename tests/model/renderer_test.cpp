// What the renderer's frames say of their pictures: a frame a sink exchanged for another is
// drawn on as if it were the same, and a scan line drawn in one palette is its layout in its
// line's colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <utility>
#include <vector>

#include "intro/intro_sequence.h"
#include "platform/emulated/machine/machine.h"
#include "platform/emulated/vga/colour_lookup.h"

namespace {

using namespace platform::emulated;

// The FNV-1a hash of a frame's pixels and line versions.
uint64_t Hash(const Frame& frame) {
  uint64_t hash = 0xcbf29ce484222325;
  const auto add = [&hash](uint64_t word) { hash = (hash ^ word) * 0x100000001b3; };
  for (const uint32_t pixel : frame.pixels) add(pixel);
  for (const uint64_t version : frame.line_versions) add(version);
  return hash;
}

// Plays the whole intro, the key at 2 s, with every seventh frame drawn without pixels as a
// window that skips a refresh draws it; `look` sees each frame as it ends, and may exchange
// it. Returns the hashes of the frames with pixels, 0 for the others, whose pixels are
// whatever their buffer held. With `deferred`, the renderer defers the pixels it can, and
// they are filled in before the hash; `deferred_lines` counts the lines deferred.
std::vector<uint64_t> PlayIntro(const std::function<void(Frame&)>& look, bool deferred = false,
                                size_t* deferred_lines = nullptr) {
  Machine machine;
  machine.ScheduleKeyPress(*DotsFromSeconds(2.0), scan_code::kSpace);
  machine.SetPixelsDeferred(deferred);
  std::vector<uint64_t> hashes;
  bool pixels = true;
  machine.SetFrameSink([&](Frame& frame) {
    if (deferred_lines != nullptr) {
      *deferred_lines +=
          std::count(frame.pixels_deferred.begin(), frame.pixels_deferred.end(), true);
    }
    if (pixels && deferred) {
      for (int line = 0; line < Frame::kHeight; ++line) FillDeferredPixels(frame, line);
    }
    hashes.push_back(pixels ? Hash(frame) : 0);
    pixels = frame.number % 7 != 5;
    machine.SetPixelsWanted(pixels);
    look(frame);
  });
  RunProgram(machine, &intro::IntroSequence);
  return hashes;
}

TEST(RendererTest, AFrameTheSinkExchangesIsDrawnOnAsIfItWereTheSame) {
  const std::vector<uint64_t> kept = PlayIntro([](Frame&) {});
  // New frames at first, then each the one exchanged three frames before.
  std::array<Frame, 3> earlier;
  size_t frames = 0;
  const std::vector<uint64_t> exchanged =
      PlayIntro([&](Frame& frame) { std::swap(frame, earlier[frames++ % earlier.size()]); });
  EXPECT_EQ(exchanged, kept);
}

// Deferred or not, and whatever the frames exchanged held, a frame's lines filled in are
// the pixels the renderer draws. Many lines are deferred; one filled in and then given back
// with the same drawing stays filled.
TEST(RendererTest, DeferredPixelsFilledInAreThePixelsDrawn) {
  const std::vector<uint64_t> drawn = PlayIntro([](Frame&) {});
  std::array<Frame, 3> earlier;
  size_t frames = 0, lines = 0, deferred_lines = 0;
  const std::vector<uint64_t> filled_in = PlayIntro(
      [&](Frame& frame) {
        lines += Frame::kHeight;
        std::swap(frame, earlier[frames++ % earlier.size()]);
      },
      /*deferred=*/true, &deferred_lines);
  EXPECT_EQ(filled_in, drawn);
  EXPECT_GT(deferred_lines, lines / 3);
}

TEST(RendererTest, ALineDrawnInOnePaletteIsItsLayoutInItsLineColours) {
  std::array<Frame, 3> earlier;
  size_t frames = 0, lines = 0, in_line_colours = 0;
  std::vector<uint32_t> looked_up(Frame::kWidth);
  PlayIntro([&](Frame& frame) {
    for (int line = 0; line < Frame::kHeight; ++line) {
      ++lines;
      if (!frame.drawn_in_line_colours[line]) continue;
      ++in_line_colours;
      const size_t start = static_cast<size_t>(line) * Frame::kWidth;
      LookUpColours(&frame.dot_colours[start], frame.line_colours[line], looked_up.data(),
                    Frame::kWidth);
      ASSERT_TRUE(std::equal(looked_up.begin(), looked_up.end(), &frame.pixels[start]))
          << "frame " << frame.number << ", line " << line;
    }
    std::swap(frame, earlier[frames++ % earlier.size()]);
  });
  // Only lines split by a palette write, and those of frames drawn without pixels, are not.
  EXPECT_GT(in_line_colours, lines * 4 / 5);
}

}  // namespace
