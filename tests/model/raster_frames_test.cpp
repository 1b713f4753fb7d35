// What the recorded frames show of the raster: each scan line in the colour the bars gave
// it, at full brightness through the fades, behind every black-background cell.
#include <gtest/gtest.h>

#include <array>
#include <map>

#include "helpers/intro_run.h"
#include "raster/bars.h"

namespace {

using namespace platform::emulated;

using Raster = std::array<uint8_t, raster::kRasterLines * 3>;

uint32_t LineRgb(const Raster& raster, int line) {
  return Rgb({raster[line * 3], raster[line * 3 + 1], raster[line * 3 + 2]});
}

TEST(RasterFramesTest, EveryScanLineShowsItsBarColourBehindBlackBackgrounds) {
  testing_support::IntroRun run;
  run.machine.ScheduleKeyPress(*DotsFromSeconds(2.0), scan_code::kSpace);
  // The bars of each raster output, by the display frame it draws into.
  std::map<uint64_t, Raster> rasters;
  Raster starting{};
  run.raster_starting = [&] {
    std::copy(std::begin(raster::BarColours), std::end(raster::BarColours), starting.begin());
  };
  int frames_checked = 0, dots_checked = 0;
  // The scroller may write its row while the frame is drawn: a cell counts as blank only
  // if it was blank as the frame began and as it ended.
  std::array<uint8_t, 4000> previous_cells{};
  run.machine.SetFrameSink([&](const Frame& frame) {
    const std::array<uint8_t, 4000> before = previous_cells;
    std::copy(frame.cells.begin(), frame.cells.end(), previous_cells.begin());
    const auto blank = [&frame, &before](int cell) {
      for (const uint8_t* cells : {frame.cells.data(), before.data()}) {
        if ((cells[cell * 2 + 1] & 0x70) != 0 || (cells[cell * 2] != ' ' && cells[cell * 2] != 0))
          return false;
      }
      return true;
    };
    // A fade frame sets its next level before the frame ends, right after the raster: from
    // then on entry 0 is the captured black, scaled.
    bool level_after_raster = false;
    for (size_t back = 1; back <= 2 && back <= run.events.size(); ++back) {
      const testing_support::IntroEvent& event = run.events[run.events.size() - back];
      if (event.kind == testing_support::IntroEvent::Kind::kRaster &&
          event.display_frame == frame.number) {
        rasters[frame.number] = starting;
        level_after_raster = back == 2;
      }
    }
    const auto found = rasters.find(frame.number);
    if (found == rasters.end()) return;
    ++frames_checked;
    for (int line = 1; line < Frame::kHeight; ++line) {
      if (level_after_raster && line == raster::kRasterLines) continue;  // split by the level write
      const uint32_t expected =
          line > raster::kRasterLines && level_after_raster
              ? 0
              : LineRgb(found->second, std::min(line - 1, raster::kRasterLines - 1));
      const int row = line / 16;
      for (int column = 0; column < 80; ++column) {
        if (!blank(row * 80 + column)) continue;
        ASSERT_EQ(frame.pixels[line * Frame::kWidth + column * 9 + 4], expected)
            << "frame " << frame.number << " scan line " << line << " column " << column + 1;
        ++dots_checked;
      }
    }
  });
  ASSERT_EQ(run.Run(), 0);
  // Warm-up, fade-in, the raster frames of the main display, fade-out.
  EXPECT_GT(frames_checked, 146 + 20);
  EXPECT_GT(dots_checked, frames_checked * 399 * 40);
}

TEST(RasterFramesTest, TheLogoFadesWhileTheBarsKeepFullBrightness) {
  testing_support::IntroRun run;
  run.machine.ScheduleKeyPress(*DotsFromSeconds(2.0), scan_code::kSpace);
  const Machine standard;
  std::map<uint64_t, std::array<uint32_t, 16>> text_colours;
  uint32_t brightest_bar = 0;
  run.machine.SetFrameSink([&](const Frame& frame) {
    text_colours[frame.number] = frame.line_colours[200];
    for (const auto& colours : frame.line_colours)
      brightest_bar = std::max(brightest_bar, colours[0] >> 16);
  });
  ASSERT_EQ(run.Run(), 0);
  const std::vector<testing_support::IntroEvent> rasters = run.Rasters();
  // In the main display every colour of the logo is one step below the captured one.
  const uint64_t main_frame = rasters[10 + 63 + 5].display_frame;
  for (int colour = 1; colour < 16; ++colour) {
    Colour captured = standard.GetDac().entries[kTextPalette[colour]];
    for (uint8_t* component : {&captured.red, &captured.green, &captured.blue}) {
      if (*component > 0) --*component;
    }
    EXPECT_EQ(text_colours[main_frame][colour], Rgb(captured)) << "colour " << colour;
  }
  // Half way through the fade-in the logo is at half brightness, the bars at full.
  const uint64_t mid_fade = rasters[10 + 31].display_frame;
  EXPECT_EQ(text_colours[mid_fade][15], Rgb({31, 31, 31}));
  EXPECT_EQ(brightest_bar, 0xFFu);
}

}  // namespace
