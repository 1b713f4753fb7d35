// The intro's course on the model PC: start-up order, the frame loops with their counts
// and levels, the key that ends the main display, the pacing and the exit.
#include <gtest/gtest.h>

#include "helpers/intro_blocks_view.h"
#include "helpers/intro_run.h"
#include "platform/bios_data_area.h"
#include "support/text_defaults.h"
#include "support/trig_tables.h"

namespace {

using namespace platform::emulated;
using testing_support::IntroEvent;
using testing_support::IntroRun;

// The course the intro must take with `main_frames` frames of the main display.
std::string ExpectedCourse(int main_frames) {
  std::string course = "C L0";
  for (int frame = 0; frame < 10; ++frame) course += " F";
  for (int level = 0; level <= 62; ++level) course += " L" + std::to_string(level) + " F";
  for (int frame = 0; frame < main_frames; ++frame) course += " F";
  for (int level = 63; level >= 0; --level) course += " L" + std::to_string(level) + " F";
  for (int frame = 0; frame < 9; ++frame) course += " F";
  return course;
}

constexpr int kFramesBeforeMain = 10 + 63;
constexpr int kFadeOutFrames = 73;

int MainFrames(const IntroRun& run) {
  return static_cast<int>(run.Rasters().size()) - kFramesBeforeMain - kFadeOutFrames;
}

TEST(IntroSequenceTest, RunsItsFrameLoopsWithTheirCountsAndLevels) {
  IntroRun run;
  run.machine.ScheduleKeyPress(*DotsFromSeconds(4.0), scan_code::kSpace);
  EXPECT_EQ(run.Run(), 0);
  const int main_frames = MainFrames(run);
  EXPECT_GT(main_frames, 50);
  EXPECT_EQ(run.Course(), ExpectedCourse(main_frames));
  EXPECT_TRUE(run.raster_faults.empty()) << run.raster_faults.front();
  EXPECT_EQ(run.raster_index_writes, 360 * static_cast<int>(run.Rasters().size()));
  EXPECT_EQ(run.raster_data_writes, 1080 * static_cast<int>(run.Rasters().size()));

  // The key ended the main display and is still waiting for the next program.
  ASSERT_EQ(run.machine.KeysWaiting(), 1);
  EXPECT_EQ(run.machine.BiosWord(run.machine.BiosWord(platform::bios_data::kKeyboardHead)), 0x3920);
}

TEST(IntroSequenceTest, FadeFramesTakeOneDisplayFrameMainDisplayPassesTwo) {
  IntroRun run;
  run.machine.ScheduleKeyPress(*DotsFromSeconds(3.0), scan_code::kSpace);
  ASSERT_EQ(run.Run(), 0);
  const std::vector<IntroEvent> rasters = run.Rasters();
  const int main_frames = MainFrames(run);
  for (size_t at = 1; at < rasters.size(); ++at) {
    const uint64_t step = rasters[at].display_frame - rasters[at - 1].display_frame;
    const bool main_display =
        at > kFramesBeforeMain && at <= static_cast<size_t>(kFramesBeforeMain + main_frames);
    EXPECT_EQ(step, main_display ? 2u : 1u) << "raster " << at;
  }
}

TEST(IntroSequenceTest, KeyWaitingFromTheStartOrDuringTheFadeInGivesOneMainFrame) {
  for (double key_at : {0.0, 0.2, 0.7}) {
    IntroRun run;
    run.machine.ScheduleKeyPress(*DotsFromSeconds(key_at), scan_code::kSpace);
    EXPECT_EQ(run.Run(), 0);
    EXPECT_EQ(run.Course(), ExpectedCourse(1)) << "key at " << key_at;
    EXPECT_EQ(run.machine.KeysWaiting(), 1);
  }
}

TEST(IntroSequenceTest, WithTheKeyWaitingTheScrollerFirstWritesInTheSecondFadeOutFrame) {
  IntroRun run;
  run.machine.ScheduleKeyPress(0, scan_code::kSpace);
  const std::string logo_row_20(reinterpret_cast<const char*>(assets::LogoCells()) + 19 * 160, 160);
  bool logo_shown = false;
  DotClock first_write = 0;
  run.machine.SetSyncHandler([&](DotClock now) {
    const std::string row_20(reinterpret_cast<const char*>(run.machine.TextMemory()) + 19 * 160,
                             160);
    if (row_20 == logo_row_20) logo_shown = true;
    if (logo_shown && first_write == 0 && row_20 != logo_row_20) first_write = now;
  });
  ASSERT_EQ(run.Run(), 0);
  const std::vector<IntroEvent> rasters = run.Rasters();
  // Raster outputs 0 to 72 belong to the warm-up and the fade-in, and output 73 is the one
  // frame of the main display.
  EXPECT_GT(first_write, rasters[kFramesBeforeMain + 2].start);
  EXPECT_LT(first_write, rasters[kFramesBeforeMain + 3].start);
}

TEST(IntroSequenceTest, ShiftAloneEndsNothing) {
  IntroRun run;
  run.machine.ScheduleKeyPress(*DotsFromSeconds(2.0), scan_code::kLeftShift);
  run.machine.ScheduleKeyPress(*DotsFromSeconds(2.5), scan_code::kControl);
  run.machine.ScheduleKeyPress(*DotsFromSeconds(3.0), scan_code::kSpace);
  ASSERT_EQ(run.Run(), 0);
  const std::vector<IntroEvent> rasters = run.Rasters();
  const IntroEvent& last_main = rasters[kFramesBeforeMain + MainFrames(run) - 1];
  EXPECT_GT(SecondsFromDots(last_main.start), 2.95);
}

TEST(IntroSequenceTest, DisplayThatNeverReportsARetraceStillEnds) {
  MachineOptions options;
  options.retrace_stuck = true;
  IntroRun run(options);
  run.machine.ScheduleKeyPress(*DotsFromSeconds(0.0), scan_code::kSpace);
  EXPECT_EQ(run.Run(), 0);
  EXPECT_EQ(run.Course(), ExpectedCourse(1));
}

TEST(IntroSequenceTest, StartUpsRunInOrderBeforeTheScreenIsTouched) {
  IntroRun run;
  run.machine.ScheduleKeyPress(0, scan_code::kSpace);
  struct Call {
    uint16_t service;
    int16_t cosine_zero;
    uint8_t text_colour;
  };
  std::vector<Call> calls;
  run.machine.SetInterruptObserver([&calls](uint8_t number, const platform::Registers& registers) {
    if (number == 0x10 && calls.size() < 8) {
      calls.push_back({platform::High(registers.ax), support::IntCosTable[0], support::TextColour});
    }
  });
  ASSERT_EQ(run.Run(), 0);
  // The graphics helpers ask for the font and the mode first. The display probe then asks
  // for the display combination, the mode and the page, and the console for the mode and the
  // attribute under the cursor. Last, the cursor is turned off.
  const uint16_t expected_services[] = {0x11, 0x0F, 0x1A, 0x0F, 0x05, 0x0F, 0x08, 0x01};
  ASSERT_EQ(calls.size(), 8u);
  for (size_t at = 0; at < calls.size(); ++at)
    EXPECT_EQ(calls[at].service, expected_services[at]) << at;
  // The trig tables are built between the graphics helpers and the probe, the text
  // defaults between the probe and the console.
  EXPECT_EQ(calls[1].cosine_zero, 0);
  EXPECT_EQ(calls[2].cosine_zero, -128);
  EXPECT_EQ(calls[4].text_colour, 0);
  EXPECT_EQ(calls[5].text_colour, 7);
}

TEST(IntroSequenceTest, RepeatedRunsInOneProcessTakeTheSameCourse) {
  std::vector<DotClock> first_times;
  for (int round = 0; round < 2; ++round) {
    IntroRun run;
    run.machine.ScheduleKeyPress(*DotsFromSeconds(1.5), scan_code::kSpace);
    ASSERT_EQ(run.Run(), 0);
    std::vector<DotClock> times;
    for (const IntroEvent& event : run.events) times.push_back(event.start);
    times.push_back(run.machine.Now());
    if (round == 0) {
      first_times = times;
    } else {
      EXPECT_EQ(times, first_times);
    }
  }
}

}  // namespace
