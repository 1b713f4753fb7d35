/*
 * Checks the raster bars in three steps: the table of heights, the colours drawn from it, and the
 * phases that choose each bar's height. The tests work on global arrays: WaveTable is built once
 * for the suite, while RenderBars rewrites BarColours and moves the phases on. SetUp therefore
 * resets the colours and phases before each test, so no test depends on what an earlier one left
 * behind.
 */
#include "raster/bars.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

namespace {

using raster::BarColours;
using raster::BarPhase;
using raster::kRasterLines;
using raster::WaveTable;

using Buffer = std::array<uint8_t, kRasterLines * 3>;

class BarsTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { raster::BuildWaveTable(); }

  void SetUp() override { StartPhases(0, 10, 20); }

  static void StartPhases(uint16_t red, uint16_t green, uint16_t blue) {
    std::fill(std::begin(BarColours), std::end(BarColours), 0);
    BarPhase[0] = red;
    BarPhase[1] = green;
    BarPhase[2] = blue;
  }

  // Each call also advances the phases, so successive calls return successive pictures. The copy
  // keeps a picture that the next call would overwrite.
  static Buffer Render() {
    raster::RenderBars();
    Buffer buffer;
    std::copy(std::begin(BarColours), std::end(BarColours), buffer.begin());
    return buffer;
  }

  static std::array<int, 3> Line(int line) {
    return {BarColours[line * 3], BarColours[line * 3 + 1], BarColours[line * 3 + 2]};
  }
};

TEST_F(BarsTest, WaveTableHoldsTheCheckValues) {
  const std::pair<int, int> cases[] = {
      {0, 148},  {1, 155},  {2, 163},  {9, 212},   {12, 231},  {16, 253},  {48, 252},
      {63, 153}, {64, 146}, {100, 3},  {127, 144}, {128, 152}, {140, 234}, {191, 150},
      {200, 86}, {243, 65}, {246, 84}, {254, 141}, {255, 148},
  };
  for (const auto& [step, top_line] : cases) EXPECT_EQ(WaveTable[step], top_line) << step;
}

TEST_F(BarsTest, WaveTableIsTwoRoundedSinePeriods) {
  std::set<int> tops;
  std::set<int> bottoms;
  for (int step = 0; step < 256; ++step) {
    // The angle covers 4 pi over 255 steps, so steps 0 and 255 both give 148. The first peak falls
    // at 31.875, and rounding makes steps 31 to 33 all 296.
    const long double wave = 148.0L * std::sin(4.0L * 3.14159265358979323846L * step / 255.0L);
    EXPECT_EQ(WaveTable[step], std::lround(wave) + 148) << step;
    EXPECT_EQ(WaveTable[step] + WaveTable[255 - step], 296) << step;
    if (WaveTable[step] == 296) tops.insert(step);
    if (WaveTable[step] == 0) bottoms.insert(step);
  }
  EXPECT_EQ(*std::max_element(std::begin(WaveTable), std::end(WaveTable)), 296);
  EXPECT_EQ(tops, (std::set<int>{31, 32, 33, 158, 159, 160, 161}));
  EXPECT_EQ(bottoms, (std::set<int>{94, 95, 96, 97, 222, 223, 224}));
}

TEST_F(BarsTest, FirstCallDrawsTheThreeBarsAndStepsThePhases) {
  raster::RenderBars();
  const std::pair<int, std::array<int, 3>> lines[] = {
      {148, {0, 0, 0}},  {149, {2, 0, 0}},  {179, {62, 0, 0}}, {180, {63, 0, 0}}, {211, {1, 0, 0}},
      {212, {0, 0, 0}},  {218, {0, 0, 0}},  {219, {0, 2, 0}},  {250, {0, 63, 0}}, {275, {0, 13, 8}},
      {281, {0, 1, 20}}, {303, {0, 0, 63}}, {334, {0, 0, 1}},  {359, {0, 0, 0}},
  };
  for (const auto& [line, colour] : lines) EXPECT_EQ(Line(line), colour) << line;
  for (int line = 0; line < kRasterLines; ++line) {
    const bool in_bar = (line > 148 && line <= 211) || (line > 218 && line <= 334);
    if (!in_bar) {
      EXPECT_EQ(Line(line), (std::array<int, 3>{0, 0, 0})) << line;
    }
  }
  EXPECT_EQ(BarPhase[0], 1);
  EXPECT_EQ(BarPhase[1], 11);
  EXPECT_EQ(BarPhase[2], 21);
}

TEST_F(BarsTest, EveryCallRepeatsTheCall255Before) {
  std::vector<Buffer> buffers;
  for (int call = 1; call <= 600; ++call) {
    const uint16_t red_before = BarPhase[0];
    buffers.push_back(Render());
    for (uint16_t phase : BarPhase) ASSERT_TRUE(phase >= 1 && phase <= 255) << call;
    // After 255 comes 1, not 0: both ends of the table hold the same height, and using both would
    // hold a bar still for a call and make the cycle 256 long.
    ASSERT_EQ(BarPhase[0], red_before == 255 ? 1 : red_before + 1) << call;
  }
  for (size_t call = 255; call < buffers.size(); ++call) {
    ASSERT_EQ(buffers[call], buffers[call - 255]) << "call " << call + 1;
  }
  // Without this, a picture that never changed would pass the comparison above.
  EXPECT_NE(buffers[0], buffers[1]);
}

// Whatever the buffer held before, only the bars remain; bars at the ends of their swing
// reach exactly the first or the last line.
TEST_F(BarsTest, BarsAtTheEndsOfTheSwingFillTheBandExactly) {
  // These are the steps the table test finds at 296 and at 0, so the two lists must change
  // together.
  for (uint16_t bottom_phase : {31, 32, 33, 158, 159, 160, 161}) {
    for (uint16_t top_phase : {94, 95, 96, 97, 222, 223, 224}) {
      StartPhases(bottom_phase, top_phase, bottom_phase);
      // Any line RenderBars failed to write would keep 0xFF and fail the checks for black.
      std::fill(std::begin(BarColours), std::end(BarColours), 0xFF);
      raster::RenderBars();
      // The green bar starts at the top line, red and blue overlap at the bottom, and the
      // lines between them stay black.
      const std::pair<int, std::array<int, 3>> lines[] = {
          {0, {0, 0, 0}},   {1, {0, 2, 0}},   {63, {0, 1, 0}},  {64, {0, 0, 0}},  {200, {0, 0, 0}},
          {295, {0, 0, 0}}, {296, {0, 0, 0}}, {297, {2, 0, 2}}, {359, {1, 0, 1}},
      };
      for (const auto& [line, colour] : lines) {
        EXPECT_EQ(Line(line), colour)
            << "line " << line << ", phases " << bottom_phase << " and " << top_phase;
      }
    }
  }
}

}  // namespace
