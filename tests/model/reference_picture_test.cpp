// Every frame the model VGA draws, held pixel for pixel against a second drawing of the same
// run that the reference display makes dot by dot from the accesses the VGA heard: whole runs
// of the intro, and a program of its own that changes the text, the colours, the cursor and
// the page of each text mode in the middle of lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "helpers/reference_display.h"
#include "intro/intro_sequence.h"
#include "platform/emulated/machine/machine.h"
#include "platform/emulated/vga/font.h"

namespace {

using namespace platform::emulated;
using testing_support::ReferenceDisplay;

// Where two drawings of a frame first differ, for the failure message.
std::string FirstDifference(const std::vector<uint32_t>& drawn,
                            const std::vector<uint32_t>& reference) {
  for (size_t at = 0; at < drawn.size(); ++at) {
    if (drawn[at] != reference[at]) {
      char text[96];
      std::snprintf(text, sizeof text, "line %zu, dot %zu: %06X, the reference %06X",
                    at / Frame::kWidth, at % Frame::kWidth, drawn[at], reference[at]);
      return text;
    }
  }
  return "no difference";
}

// A machine whose every frame is checked against the reference display as it is drawn.
struct CheckedMachine {
  CheckedMachine() {
    machine.SetFrameSink([this](const Frame& frame) {
      ++frames;
      const std::vector<uint32_t> expected = reference.DrawFrame(frame.number);
      if (expected != frame.pixels && ++differing <= 3) {
        ADD_FAILURE() << "frame " << frame.number << ", "
                      << FirstDifference(frame.pixels, expected);
      }
    });
  }
  MachineOptions Options() {
    MachineOptions options;
    options.vga_observer = [this](const VgaAccess& access) { reference.Hear(access); };
    return options;
  }

  ReferenceDisplay reference{kFont8x16};
  Machine machine{Options()};
  int frames = 0;
  int differing = 0;
};

TEST(ReferencePictureTest, EveryFrameOfTheIntroIsTheReferencesDotForDot) {
  const struct {
    const char* run;
    std::function<void(Machine&)> input;
    int exit_code;
  } runs[] = {
      // As the recorder runs it by default: a key at 4 s.
      {"key at 4 s",
       [](Machine& machine) { machine.ScheduleKeyPress(*DotsFromSeconds(4), scan_code::kSpace); },
       0},
      {"Ctrl-Break at 3 s",
       [](Machine& machine) { machine.ScheduleCtrlBreak(*DotsFromSeconds(3)); }, 255},
  };
  for (const auto& run : runs) {
    SCOPED_TRACE(run.run);
    CheckedMachine checked;
    run.input(checked.machine);
    EXPECT_EQ(RunProgram(checked.machine, &intro::IntroSequence), run.exit_code);
    EXPECT_GT(checked.frames, 200);
    EXPECT_EQ(checked.differing, 0) << "of " << checked.frames << " frames";
    // The recorder's last picture: the screen the intro left.
    Frame still;
    checked.machine.RenderStill(still);
    const std::vector<uint32_t> expected = checked.reference.DrawStill(still.number);
    EXPECT_TRUE(still.pixels == expected) << FirstDifference(still.pixels, expected);
  }
}

// Each text mode in turn, with text written, colours changed and the cursor moved at moments
// spread over the frame, the page moved and the blink switched now and then.
TEST(ReferencePictureTest, EveryTextModeRedrawsWhatChangesWhereTheBeamIs) {
  CheckedMachine checked;
  Machine& machine = checked.machine;
  const auto video = [&machine](uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    platform::Registers registers;
    registers.ax = ax;
    registers.bx = bx;
    registers.cx = cx;
    registers.dx = dx;
    machine.CallInterrupt(0x10, registers);
  };
  for (const uint8_t mode : {0, 1, 3, 1}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    video(mode);
    const uint32_t columns = mode <= 1 ? 40 : 80;
    for (uint32_t step = 0; step < 400; ++step) {
      // About a tenth of a frame between changes, each at another line and dot.
      machine.Idle(kDotsPerFrame / 10 + step * 7919 % kDotsPerLine);
      const uint32_t cell = step * 53 % (columns * 25);
      machine.WriteMemory(0xB8000 + cell * 2, static_cast<uint8_t>(step * 37));
      machine.WriteMemory(0xB8000 + cell * 2 + 1, static_cast<uint8_t>(step * 11 + 1));
      if (step % 3 == 0) {
        machine.WritePort(0x3C8, static_cast<uint8_t>(step % 8));
        for (const uint32_t component : {step, step * 3, step * 5})
          machine.WritePort(0x3C9, static_cast<uint8_t>(component % 64));
      }
      if (step % 5 == 0)
        video(0x0200, 0, 0, static_cast<uint16_t>(step % 25 << 8 | step % columns));
      if (step % 50 == 25) video(0x1003, step % 100 == 25 ? 0 : 1);
      if (step % 70 == 35) {
        machine.WritePort(0x3D4, 0x0D);
        machine.WritePort(0x3D5, static_cast<uint8_t>(step % 140 == 35 ? columns : 0));
      }
      // A colour changed in the middle of a line splits that line; in the frames after it,
      // with nothing changing, the whole line shows the new colour.
      if (step % 40 == 20) machine.Idle(2 * kDotsPerFrame);
      if (step % 90 == 45) video(0x0100, 0, 0x2000);
      if (step % 90 == 0) video(0x0100, 0, 0x0007);
    }
  }
  EXPECT_GT(checked.frames, 150);
  EXPECT_EQ(checked.differing, 0) << "of " << checked.frames << " frames";
}

}  // namespace
