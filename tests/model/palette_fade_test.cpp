// Palette capture and fade on the model PC.
#include "raster/palette_fade.h"

#include <gtest/gtest.h>

#include "helpers/intro_run.h"

namespace {

using namespace platform::emulated;
using raster::SavedPalette;

// Sets a DAC entry through the ports, as a program does.
void SetEntry(Machine& machine, uint8_t entry, const Colour& colour) {
  // One index write serves all three components: the DAC takes them as red, green, blue and moves
  // on by itself, so the order of the data writes matters.
  machine.WritePort(platform::kDacWriteIndexPort, entry);
  for (const uint8_t component : {colour.red, colour.green, colour.blue})
    machine.WritePort(platform::kDacDataPort, component);
}

// Byte at of the DAC's colours, counted as SavedPalette counts them.
uint8_t DacComponent(const Dac& dac, int at) {
  // Three bytes to an entry: byte 602 is entry 200 (602 / 3), component 2 (602 % 3), its blue.
  const Colour& entry = dac.entries[at / 3];
  return at % 3 == 0 ? entry.red : at % 3 == 1 ? entry.green : entry.blue;
}

TEST(PaletteFadeTest, ScalesEachComponentByTheLevelDroppingTheRemainder) {
  Machine machine;
  MachineScope scope(machine);
  // Four values laid over triples shift by one place per entry, so each value lands in red, green
  // and blue in turn.
  const uint8_t components[] = {0, 21, 42, 63};
  for (int at = 0; at < raster::kPaletteBytes; ++at) SavedPalette[at] = components[at % 4];
  // The levels are worked out from SavedPalette, so it has to be filled before this call.
  raster::ScalePalette();
  struct Case {
    uint8_t level;
    uint8_t scaled[4];
  };
  // At level 32, 21 gives 672 / 63 = 10 and 42 gives 1344 / 63 = 21, both rounded down; level 63
  // gives back the components unchanged.
  const Case cases[] = {{0, {0, 0, 0, 0}},     {1, {0, 0, 0, 1}},     {31, {0, 10, 20, 31}},
                        {32, {0, 10, 21, 32}}, {62, {0, 20, 41, 62}}, {63, {0, 21, 42, 63}}};
  for (const Case& c : cases) {
    raster::SetPaletteLevel(c.level);
    for (int at = 0; at < raster::kPaletteBytes; ++at) {
      const uint8_t component = DacComponent(machine.GetDac(), at);
      ASSERT_EQ(component, c.scaled[at % 4]) << "level " << int{c.level} << " byte " << at;
    }
  }
}

// Every level is worked out once at start and kept: each of them, for each of the 64 values
// in each place of a triple, is the product divided by 63.
TEST(PaletteFadeTest, EveryLevelOfEveryComponentIsTheProductOver63) {
  Machine machine;
  MachineScope scope(machine);
  // 64 is no multiple of 3, so each value reaches all three places of a triple within 192 bytes.
  for (int at = 0; at < raster::kPaletteBytes; ++at) SavedPalette[at] = at % 64;
  raster::ScalePalette();
  for (int level = 0; level <= raster::kTopLevel; ++level) {
    raster::SetPaletteLevel(static_cast<uint8_t>(level));
    for (int at = 0; at < raster::kPaletteBytes; ++at) {
      const uint8_t component = DacComponent(machine.GetDac(), at);
      ASSERT_EQ(component, level * (at % 64) / 63) << "level " << level << " byte " << at;
    }
  }
}

TEST(PaletteFadeTest, CaptureThenLevel63RestoresThePaletteExactly) {
  Machine machine;
  MachineScope scope(machine);
  const Dac& dac = machine.GetDac();
  for (int entry = 0; entry < 256; ++entry) {
    SetEntry(machine, static_cast<uint8_t>(entry),
             {static_cast<uint8_t>(entry % 64), static_cast<uint8_t>((entry * 7) % 64),
              static_cast<uint8_t>(63 - entry % 64)});
  }
  // A copy, because `dac` refers to the machine's live colours and would otherwise be compared
  // with itself.
  const auto original = dac.entries;
  raster::CapturePalette(SavedPalette);
  // Entry 200's blue: 63 - 8 = 55.
  EXPECT_EQ(SavedPalette[3 * 200 + 2], 63 - 200 % 64);
  raster::ScalePalette();
  // Blacking out the DAC first shows that level 63 really writes the colours back.
  raster::SetPaletteLevel(0);
  for (const Colour& entry : dac.entries) ASSERT_EQ(entry, Colour{});
  raster::SetPaletteLevel(63);
  EXPECT_EQ(dac.entries, original);
}

TEST(PaletteFadeTest, TheStartingPaletteIsFadedAndTheModeSetRestoresTheDefault) {
  testing_support::IntroRun run;
  // Set before the run, so that the intro captures this colour instead of the default grey.
  SetEntry(run.machine, 7, {10, 20, 30});
  run.machine.ScheduleKeyPress(*DotsFromSeconds(2.0), scan_code::kSpace);
  std::vector<Colour> main_display_grey;
  run.machine.SetFrameSink([&](const Frame& frame) {
    // Read while the intro runs, since the mode set at its end replaces the entry.
    if (frame.number == 100) main_display_grey.push_back(run.machine.GetDac().entries[7]);
  });
  ASSERT_EQ(run.Run(), 0);
  ASSERT_EQ(main_display_grey.size(), 1u);
  // For example, 10 * 62 / 63 = 9 with the remainder dropped.
  EXPECT_EQ(main_display_grey[0], (Colour{9, 19, 29}));  // level 62: one step down
  EXPECT_EQ(run.machine.GetDac().entries[7], (Colour{42, 42, 42}));
}

}  // namespace
