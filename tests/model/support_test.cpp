// The support units' start-ups on model PCs of every kind of adapter.
#include <gtest/gtest.h>

#include "intro/intro_sequence.h"
#include "platform/bios_data_area.h"
#include "platform/emulated/machine/machine.h"
#include "platform/emulated/vga/font.h"
#include "support/display_probe.h"
#include "support/graphics_helpers.h"
#include "support/text_defaults.h"

namespace {

using namespace platform::emulated;
namespace bios_data = platform::bios_data;

// Both video services answer here, and the switch setting stays at 9 whatever the display code. A
// code the probe doesn't know therefore shows whether it falls back to the mode or to the
// switches: mode 3 must give class 1, where Ega(9, 3) gives 2.
AdapterModel Vga(uint8_t display_code, uint8_t mode) {
  return {true, display_code, true, 0x09, mode};
}
// Only the switch service answers, so the probe has to classify by the switches, or by the mode if
// they have no entry.
AdapterModel Ega(uint8_t switches, uint8_t mode) {
  return {false, 0, true, switches, mode};
}
// With neither service present, the video mode is all the probe has to go on.
AdapterModel Older(uint8_t mode) {
  return {false, 0, false, 0, mode};
}

TEST(DisplayProbeTest, ClassifiesEveryKindOfAdapter) {
  struct Case {
    const char* name = nullptr;
    AdapterModel adapter;
    // The flag doesn't follow from the class: class 0 comes with 1 for switches 18 and with 0 for
    // mode 7. A monochrome VGA still has 1, while without a usable code or switch setting mode 3
    // gives 1 and modes 2 and 7 give 0.
    uint8_t adapter_class = 0, colour_flag = 0;
    // Follows the mode alone: B000h in the mode 7 cases and B800h in the others, whatever the
    // class.
    uint16_t video_segment = 0;
  };
  const Case cases[] = {
      {"VGA colour", Vga(0x08, 3), 4, 1, 0xB800},
      {"VGA mono", Vga(0x07, 7), 5, 1, 0xB000},
      {"MCGA colour", Vga(0x0C, 3), 6, 1, 0xB800},
      {"MCGA analog mono", Vga(0x0B, 3), 7, 1, 0xB800},
      {"EGA switches 9", Ega(9, 3), 2, 1, 0xB800},
      {"EGA switches 12", Ega(12, 7), 3, 0, 0xB000},
      {"EGA switches 18", Ega(18, 3), 0, 1, 0xB800},
      {"neither service, mode 7", Older(7), 0, 0, 0xB000},
      {"neither service, mode 2", Older(2), 1, 0, 0xB800},
      {"neither service, mode 3", Older(3), 1, 1, 0xB800},
      // A display code with no entry in the tables leaves the choice to the mode, as when
      // the services are missing.
      {"no display code", Vga(0x00, 3), 1, 1, 0xB800},
      {"unknown display code", Vga(0xFF, 7), 0, 0, 0xB000},
      {"switch settings 30", Ega(30, 2), 1, 0, 0xB800},
  };
  for (const Case& c : cases) {
    Machine machine({c.adapter});
    MachineScope scope(machine);
    support::DisplayProbeInit();
    EXPECT_EQ(support::AdapterClass, c.adapter_class) << c.name;
    EXPECT_EQ(support::ColourFlag, c.colour_flag) << c.name;
    EXPECT_EQ(support::VideoSegment, c.video_segment) << c.name;
    EXPECT_EQ(support::DisplayProbed, 1) << c.name;
    EXPECT_EQ(support::DisplayProbeError, 0) << c.name;
  }
}

TEST(DisplayProbeTest, SelectsPageZeroWhateverTheAdapter) {
  for (const AdapterModel& adapter : {Vga(0x08, 3), Ega(9, 3), Older(3)}) {
    Machine machine({adapter});
    MachineScope scope(machine);
    platform::Registers select;
    // INT 10h function 05h, with page 2 in AL.
    select.ax = 0x0502;
    machine.CallInterrupt(0x10, select);
    // Proves that page 2 is really on display first; otherwise the zeros below could simply be the
    // power-on state. A page takes 1000h bytes and the CRTC counts two-byte cells, so page 2
    // starts at 1000h.
    ASSERT_EQ(machine.GetCrtc().start_address, 2 * 0x1000 / 2);
    support::DisplayProbeInit();
    EXPECT_EQ(machine.BiosByte(bios_data::kActivePage), 0);
    EXPECT_EQ(machine.GetCrtc().start_address, 0);
  }
}

TEST(DisplayProbeTest, MeasuresTheScreenFromTheDataArea) {
  struct Case {
    uint8_t rows_minus_one, columns;
    uint8_t screen_rows, screen_columns;
  };
  // The data area holds one less than the number of rows, so 24 gives 25. Small values are raised
  // to 12 rows and 40 columns. 255 lands there too, since 255 + 1 is 0 in a byte.
  const Case cases[] = {{24, 80, 25, 80}, {0, 20, 12, 40}, {255, 40, 12, 40}, {49, 132, 50, 132}};
  for (const Case& c : cases) {
    Machine machine;
    MachineScope scope(machine);
    machine.SetBiosByte(bios_data::kRowsMinusOne, c.rows_minus_one);
    machine.SetBiosByte(bios_data::kColumns, c.columns);
    support::DisplayProbeInit();
    EXPECT_EQ(support::ScreenRows, c.screen_rows) << int{c.rows_minus_one};
    EXPECT_EQ(support::ScreenColumns, c.screen_columns) << int{c.columns};
  }
}

TEST(GraphicsHelpersTest, StartUpAsksTheBiosAndLeavesTheScreenAlone) {
  struct Case {
    uint8_t mode, rows_minus_one;
    // The mode is in the low byte. The high byte is 0 for 25 rows, but 49 (31h) for a 50-row
    // screen, hence 3103h.
    uint16_t saved_mode;
  };
  for (const Case& c : {Case{3, 24, 0x0003}, Case{7, 24, 0x0007}, Case{3, 49, 0x3103}}) {
    // Mode 7 needs the monochrome display code, so that adapter and mode agree.
    Machine machine({Vga(c.mode == 7 ? 0x07 : 0x08, c.mode)});
    MachineScope scope(machine);
    machine.SetBiosByte(bios_data::kRowsMinusOne, c.rows_minus_one);
    std::vector<uint8_t> screens;
    // Copied before the start-up runs. The range takes in both the monochrome text memory at
    // B0000h and the colour text memory at B8000h.
    for (uint32_t at = 0xB0000; at < 0xC0000; ++at) screens.push_back(machine.ReadMemory(at));
    const std::array<Colour, 256> palette = machine.GetDac().entries;
    support::GraphicsHelpersInit();
    // Widened because a uint8_t would be streamed as a character in the failure messages.
    const int mode = c.mode;
    EXPECT_EQ(support::SavedVideoMode, c.saved_mode) << mode;
    // Neither the mode nor anything on the screen changed.
    EXPECT_EQ(machine.BiosByte(bios_data::kVideoMode), c.mode);
    for (uint32_t at = 0xB0000; at < 0xC0000; ++at)
      ASSERT_EQ(machine.ReadMemory(at), screens[at - 0xB0000]) << mode << " " << std::hex << at;
    EXPECT_EQ(machine.GetDac().entries, palette) << mode;

    // Row y of the 320x200 screen at A000:0000 starts 320 * y bytes in: the last rows need
    // all 16 bits.
    EXPECT_EQ(support::FrameBuffer.segment, 0xA000);
    EXPECT_EQ(support::FrameBuffer.offset, 0);
    EXPECT_EQ(support::FrameSegment, 0xA000);
    for (int y = 0; y < 200; ++y) EXPECT_EQ(support::RowOffset[y], 320 * y) << y;
    // The BIOS's 8x8 font has eight bytes a character, each line the two lines of the 8x16
    // glyph it stands for merged, so that thin strokes on odd or even lines both stay.
    const uint32_t font = Linear(support::RomFont.segment, support::RomFont.offset);
    for (int code = 0; code < 256; ++code) {
      for (int line = 0; line < 8; ++line) {
        ASSERT_EQ(machine.ReadMemory(font + code * 8 + line),
                  kFont8x16[code][line * 2] | kFont8x16[code][line * 2 + 1])
            << mode << ": character " << code << ", line " << line;
      }
    }
  }
}

TEST(GraphicsHelpersTest, VideoModeWordCarriesTallScreenRows) {
  struct Case {
    uint8_t rows_minus_one;
    uint16_t word;
  };
  // 42 and 43 sit on either side of the limit: a 43-row screen still reads as plain mode 3, and
  // from 44 rows the stored byte moves into the high half, 43 being 2Bh.
  for (const Case& c : {Case{24, 0x0003}, Case{42, 0x0003}, Case{43, 0x2B03}, Case{49, 0x3103}}) {
    Machine machine;
    MachineScope scope(machine);
    machine.SetBiosByte(bios_data::kRowsMinusOne, c.rows_minus_one);
    EXPECT_EQ(support::ReadVideoMode(), c.word) << int{c.rows_minus_one};
  }
}

// The start-up has no effect anyone could see, and nothing in the intro changes what it set.
TEST(TextDefaultsTest, StartUpTouchesNothingAndItsValuesLastThroughTheIntro) {
  Machine machine;
  int accesses = 0;
  // Both observers go in before the start-up, so that a single port access or interrupt from it
  // would be counted.
  machine.SetPortObserver([&accesses](const PortAccess&) { ++accesses; });
  machine.SetInterruptObserver([&accesses](uint8_t, const platform::Registers&) { ++accesses; });
  // 80 columns by 25 rows, two bytes a cell.
  const std::vector<uint8_t> screen(machine.TextMemory(), machine.TextMemory() + 4000);
  const DotClock before = machine.Now();
  {
    MachineScope scope(machine);
    support::TextDefaultsInit();
  }
  EXPECT_EQ(accesses, 0);
  EXPECT_EQ(machine.Now(), before);
  EXPECT_EQ(std::vector<uint8_t>(machine.TextMemory(), machine.TextMemory() + 4000), screen);

  Machine intro_machine;
  // A key already pressed at time 0 lets the intro run to its end without anyone at the keyboard.
  intro_machine.ScheduleKeyPress(0, scan_code::kSpace);
  // The support variables are globals and still hold what the call above set. With this one
  // spoiled, the 7 expected below can only come from the run itself.
  support::TextColour = 0xEE;  // anything but the start-up's value
  ASSERT_EQ(RunProgram(intro_machine, &intro::IntroSequence), 0);
  EXPECT_EQ(support::TextFlags, 0);
  EXPECT_EQ(support::TextOffset, 0);
  EXPECT_EQ(support::TextColour, 7);
  EXPECT_EQ(support::TextColumn, 1);
  EXPECT_EQ(support::TextRow, 1);
}

}  // namespace
