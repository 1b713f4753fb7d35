// What the renderer's frames say of their pictures: a frame a sink exchanged for another is
// drawn on as if it were the same.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <utility>
#include <vector>

#include "intro/intro_sequence.h"
#include "platform/emulated/machine/machine.h"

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
// whatever their buffer held.
std::vector<uint64_t> PlayIntro(const std::function<void(Frame&)>& look) {
  Machine machine;
  machine.ScheduleKeyPress(*DotsFromSeconds(2.0), scan_code::kSpace);
  std::vector<uint64_t> hashes;
  bool pixels = true;
  machine.SetFrameSink([&](Frame& frame) {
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

}  // namespace
