// The model PC against the hardware facts the intro relies on.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "intro/intro_sequence.h"
#include "platform/bios_data_area.h"
#include "platform/emulated/machine/machine.h"
#include "platform/emulated/vga/font.h"
#include "platform/vga_ports.h"

namespace {

using namespace platform::emulated;
using platform::kDacDataPort;
using platform::kDacWriteIndexPort;
using platform::kInputStatusPort;

// Moves the machine's clock to the given place of the beam in the next frame or later.
void IdleUntil(Machine& machine, uint32_t scan_line, uint32_t dot) {
  const DotClock frame_start = (Beam(machine.Now()).frame + 1) * kDotsPerFrame;
  machine.Idle(frame_start + scan_line * kDotsPerLine + dot - machine.Now());
}

// A time becomes a moment of the clock only where the clock holds it; the rest is refused
// rather than taken as some other moment.
TEST(ModelPcTest, SecondsBecomeDotsOnlyWithinTheClock) {
  EXPECT_EQ(DotsFromSeconds(0.0), 0u);
  EXPECT_EQ(DotsFromSeconds(1.5), kDotClockHz * 3 / 2);
  EXPECT_EQ(DotsFromSeconds(kLongestSeconds), static_cast<DotClock>(1e9) * kDotClockHz);
  // Some 20,000 years fit; a thousand billion seconds do not.
  EXPECT_EQ(DotsFromSeconds(6e11), static_cast<DotClock>(6e11) * kDotClockHz);
  for (const double refused : {-1.0, -1e-9, std::nan(""), HUGE_VAL, -HUGE_VAL, 1e12, 1e300}) {
    EXPECT_EQ(DotsFromSeconds(refused), std::nullopt) << refused;
  }
}

TEST(ModelPcTest, InputStatusFollowsTheBeam) {
  struct Case {
    uint32_t scan_line, dot;
    uint8_t status;
  };
  const Case cases[] = {
      {0, 0, 0x00},     {0, 719, 0x00}, {0, 720, 0x01},   {0, 899, 0x01},
      {399, 719, 0x00}, {400, 0, 0x01}, {411, 899, 0x01}, {412, 0, 0x09},
      {413, 899, 0x09}, {414, 0, 0x01}, {448, 899, 0x01},
  };
  Machine machine;
  for (const Case& c : cases) {
    IdleUntil(machine, c.scan_line, c.dot);
    EXPECT_EQ(machine.ReadPort(kInputStatusPort), c.status)
        << "line " << c.scan_line << " dot " << c.dot;
  }
}

// A waiting loop reads the status over and over, every 28 dots: every read must see the beam
// where it is then, across the ends of the visible dots, the lines and the retrace.
TEST(ModelPcTest, InputStatusReadOverAndOverFollowsTheBeamAtEveryRead) {
  Machine machine;
  IdleUntil(machine, 0, 0);
  const DotClock end = machine.Now() + 2 * kDotsPerFrame;
  while (machine.Now() < end) {
    const BeamPosition beam = Beam(machine.Now());
    const bool visible = beam.scan_line < kVisibleLines && beam.dot < kVisibleDots;
    const bool retrace = beam.scan_line == 412 || beam.scan_line == 413;
    const uint8_t want = (visible ? 0x00 : 0x01) | (retrace ? 0x08 : 0x00);
    ASSERT_EQ(machine.ReadPort(kInputStatusPort), want)
        << "line " << beam.scan_line << " dot " << beam.dot;
  }
}

// A wait on the status register ends after the same reads whether each read is watched or
// not (unwatched, the reads that must give the same value pass as one step of time), from
// any place of the beam, and gives up after its limit.
TEST(ModelPcTest, StatusWaitsTakeTheSameTimeWatchedOrNot) {
  struct Wait {
    uint8_t mask, wanted;
    uint16_t limit;
  };
  const Wait waits[] = {{0x01, 0x00, 30000}, {0x01, 0x01, 30000}, {0x08, 0x08, 30000},
                        {0x08, 0x00, 30000}, {0x08, 0x08, 5},     {0x09, 0x09, 30000}};
  Machine unwatched;
  Machine watched;
  uint64_t reads = 0;
  watched.SetPortObserver([&reads](const PortAccess&) { ++reads; });
  for (const Wait& wait : waits) {
    for (DotClock step = 0; step < kDotsPerFrame; step += 997) {
      unwatched.Idle(step % 131);
      watched.Idle(step % 131);
      reads = 0;
      unwatched.PollPort(kInputStatusPort, wait.mask, wait.wanted, wait.limit);
      watched.PollPort(kInputStatusPort, wait.mask, wait.wanted, wait.limit);
      ASSERT_EQ(unwatched.Now(), watched.Now()) << "mask " << int{wait.mask} << " at " << step;
      ASSERT_LE(reads, wait.limit);
    }
  }
}

// The players run without watching the ports, the tests and the trace with it; the program
// must take the same course either way.
TEST(ModelPcTest, WatchingThePortsChangesNoFrame) {
  auto frames_of = [](bool watched) {
    Machine machine;
    if (watched) machine.SetPortObserver([](const PortAccess&) {});
    machine.ScheduleKeyPress(*DotsFromSeconds(4.0), scan_code::kSpace);
    std::vector<std::pair<DotClock, uint64_t>> frames;
    machine.SetFrameSink([&frames](const Frame& frame) {
      uint64_t hash = 14695981039346656037u;
      for (const uint32_t pixel : frame.pixels) hash = (hash ^ pixel) * 1099511628211u;
      frames.emplace_back(frame.completed_at, hash);
    });
    RunProgram(machine, &intro::IntroSequence);
    frames.emplace_back(machine.Now(), 0);
    return frames;
  };
  EXPECT_EQ(frames_of(false), frames_of(true));
}

TEST(ModelPcTest, PortAccessesTakeAboutAMicrosecond) {
  Machine machine;
  const DotClock before = machine.Now();
  for (int read = 0; read < 1000; ++read) machine.ReadPort(kInputStatusPort);
  EXPECT_NEAR(SecondsFromDots(machine.Now() - before), 0.001, 0.00005);
}

TEST(ModelPcTest, TimingIsThatOfMode3) {
  EXPECT_EQ(kDotsPerFrame, 404100u);
  EXPECT_NEAR(static_cast<double>(kDotClockHz) / kDotsPerFrame, 70.086, 0.001);
}

TEST(ModelPcTest, DacEntryChangesOnItsThirdWriteAndIndexesAdvance) {
  Machine machine;
  machine.WritePort(kDacWriteIndexPort, 5);
  machine.WritePort(kDacDataPort, 10);
  machine.WritePort(kDacDataPort, 20);
  EXPECT_EQ(machine.GetDac().entries[5], (Colour{42, 0, 42}));  // still the default magenta
  machine.WritePort(kDacDataPort, 30);
  EXPECT_EQ(machine.GetDac().entries[5], (Colour{10, 20, 30}));
  machine.WritePort(kDacDataPort, 0xFF);  // the DAC keeps six bits
  machine.WritePort(kDacDataPort, 1);
  machine.WritePort(kDacDataPort, 2);
  EXPECT_EQ(machine.GetDac().entries[6], (Colour{63, 1, 2}));

  machine.WritePort(platform::kDacReadIndexPort, 5);
  const uint8_t expected[] = {10, 20, 30, 63, 1, 2};
  for (uint8_t value : expected) EXPECT_EQ(machine.ReadPort(kDacDataPort), value);
}

TEST(ModelPcTest, StartsLikeDosAfterBoot) {
  Machine machine;
  EXPECT_EQ(machine.BiosByte(platform::bios_data::kVideoMode), 3);
  EXPECT_EQ(machine.BiosByte(platform::bios_data::kColumns), 80);
  EXPECT_EQ(machine.BiosByte(platform::bios_data::kRowsMinusOne), 24);
  const uint8_t* text = machine.TextMemory();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(text), 8),
            std::string("C\x07:\x07\\\x07>\x07", 8));
  EXPECT_EQ(text[8], ' ');
  EXPECT_EQ(text[3999], 0x07);
  EXPECT_EQ(machine.BiosWord(platform::bios_data::kCursorPositions), 0x0004);
  EXPECT_EQ(machine.GetCrtc().cursor_location, 4);
  // The DAC holds the BIOS text colours: light grey at entry 7, brown at entry 14h and bright
  // white at entry 3Fh.
  EXPECT_EQ(machine.GetDac().entries[0x07], (Colour{42, 42, 42}));
  EXPECT_EQ(machine.GetDac().entries[0x14], (Colour{42, 21, 0}));
  EXPECT_EQ(machine.GetDac().entries[0x3F], (Colour{63, 63, 63}));
}

TEST(ModelPcTest, CursorShapesAsTheVgaBiosSetsThem) {
  struct Case {
    uint16_t shape;
    bool enabled;
    uint8_t start, end;
  };
  const Case cases[] = {
      {0x0607, true, 13, 14}, {0x2000, false, 0, 0}, {0x0D0E, true, 13, 14}, {0x0007, true, 0, 15}};
  Machine machine;
  for (const Case& c : cases) {
    platform::Registers registers;
    registers.ax = 0x0100;
    registers.cx = c.shape;
    machine.CallInterrupt(0x10, registers);
    EXPECT_EQ(machine.GetCrtc().CursorEnabled(), c.enabled) << std::hex << c.shape;
    if (c.enabled) {
      EXPECT_EQ(machine.GetCrtc().cursor_start, c.start) << std::hex << c.shape;
      EXPECT_EQ(machine.GetCrtc().cursor_end, c.end) << std::hex << c.shape;
    }
  }
}

TEST(ModelPcTest, KeysEnterTheBiosBufferModifiersAlonePutNothing) {
  Machine machine;
  machine.PressKey(scan_code::kLeftShift);
  machine.PressKey(scan_code::kControl);
  machine.PressKey(scan_code::kAlt);
  machine.Idle(1000);
  EXPECT_EQ(machine.KeysWaiting(), 0);
  EXPECT_EQ(machine.BiosByte(platform::bios_data::kShiftFlags), 0);
  // Caps Lock, Num Lock and Scroll Lock toggle their flags and enter nothing either.
  for (uint8_t lock : {0x3A, 0x45, 0x46}) machine.PressKey(lock);
  machine.Idle(1000);
  EXPECT_EQ(machine.KeysWaiting(), 0);
  EXPECT_EQ(machine.BiosByte(platform::bios_data::kShiftFlags), 0x70);

  machine.KeyDown(scan_code::kLeftShift);
  machine.PressKey(0x1E);  // A
  machine.KeyUp(scan_code::kLeftShift);
  machine.PressKey(scan_code::kSpace);
  machine.Idle(1000);
  ASSERT_EQ(machine.KeysWaiting(), 2);
  const uint16_t head = machine.BiosWord(platform::bios_data::kKeyboardHead);
  EXPECT_EQ(machine.BiosWord(head), 0x1E41);
  EXPECT_EQ(machine.BiosWord(head + 2), 0x3920);
}

TEST(ModelPcTest, KeyboardBufferHoldsFifteenKeys) {
  Machine machine;
  for (int key = 0; key < 20; ++key) machine.PressKey(scan_code::kSpace);
  machine.Idle(1000);
  EXPECT_EQ(machine.KeysWaiting(), 15);
}

TEST(ModelPcTest, InputWaitsWhileInterruptsAreDisabled) {
  Machine machine;
  machine.SetInterruptFlag(false);
  machine.PressKey(scan_code::kSpace);
  const uint32_t ticks = machine.BiosWord(platform::bios_data::kTickCount);
  machine.Idle(DotsFromMicroseconds(60'000));
  EXPECT_EQ(machine.KeysWaiting(), 0);
  EXPECT_EQ(machine.BiosWord(platform::bios_data::kTickCount), ticks);
  machine.SetInterruptFlag(true);
  EXPECT_EQ(machine.KeysWaiting(), 1);
  EXPECT_EQ(machine.BiosWord(platform::bios_data::kTickCount), ticks + 1);
}

TEST(ModelPcTest, TimerTicksAtEighteenPointTwoHertz) {
  Machine machine;
  const uint16_t before = machine.BiosWord(platform::bios_data::kTickCount);
  machine.Idle(DotsFromMicroseconds(10'000'000));
  EXPECT_EQ(machine.BiosWord(platform::bios_data::kTickCount) - before, 182);
}

bool BreakSeen = false;

TEST(ModelPcTest, CtrlBreakCallsTheHandlerAndLeavesAZeroKey) {
  Machine machine;
  BreakSeen = false;
  machine.InstallBreakHandler([] { BreakSeen = true; });
  machine.PressKey(scan_code::kSpace);
  machine.KeyDown(scan_code::kControl);
  machine.PressKey(scan_code::kScrollLock);
  machine.Idle(1000);
  EXPECT_TRUE(BreakSeen);
  ASSERT_EQ(machine.KeysWaiting(), 1);
  EXPECT_EQ(machine.BiosWord(machine.BiosWord(platform::bios_data::kKeyboardHead)), 0x0000);
}

TEST(ModelPcTest, Int16PeeksWithoutRemovingAndReadsInOrder) {
  Machine machine;
  machine.PressKey(scan_code::kSpace);
  machine.PressKey(scan_code::kEscape);
  machine.Idle(1000);
  platform::Registers peek;
  peek.ax = 0x0100;
  machine.CallInterrupt(0x16, peek);
  EXPECT_EQ(peek.flags & platform::kZeroFlag, 0);
  EXPECT_EQ(peek.ax, 0x3920);
  EXPECT_EQ(machine.KeysWaiting(), 2);
  for (uint16_t expected : {0x3920, 0x011B}) {
    platform::Registers read;
    machine.CallInterrupt(0x16, read);
    EXPECT_EQ(read.ax, expected);
  }
  peek.ax = 0x0100;
  machine.CallInterrupt(0x16, peek);
  EXPECT_NE(peek.flags & platform::kZeroFlag, 0);
}

// Keeps the frames a machine draws, so that a test can look at them afterwards.
struct FrameLog {
  std::vector<Frame> frames;
  explicit FrameLog(Machine& machine) {
    machine.SetFrameSink([this](const Frame& frame) { frames.push_back(frame); });
  }
};

uint32_t Pixel(const Frame& frame, uint32_t line, uint32_t dot) {
  return frame.pixels[line * Frame::kWidth + dot];
}

TEST(ModelPcTest, PaletteWriteInBlankingShowsOnTheNextLineAndMidLineSplits) {
  Machine machine;
  FrameLog log(machine);
  IdleUntil(machine, 100, 800);  // blanking after visible line 100
  const size_t frame_index = log.frames.size();
  machine.WritePort(kDacWriteIndexPort, 0);
  machine.WritePort(kDacDataPort, 63);
  machine.WritePort(kDacDataPort, 0);
  machine.WritePort(kDacDataPort, 0);
  machine.Idle(kDotsPerFrame);
  ASSERT_GT(log.frames.size(), frame_index);
  const Frame& frame = log.frames[frame_index];
  // Column 40 of row 6 is a blank cell with background 0.
  EXPECT_EQ(Pixel(frame, 100, 400), 0x000000u);
  EXPECT_EQ(Pixel(frame, 101, 400), 0xFF0000u);
  EXPECT_EQ(Pixel(frame, 399, 400), 0xFF0000u);

  // A write inside the visible part splits its line at that dot.
  Machine split_machine;
  FrameLog split_log(split_machine);
  IdleUntil(split_machine, 50, 300);
  const size_t split_index = split_log.frames.size();
  split_machine.WritePort(kDacWriteIndexPort, 0);
  split_machine.WritePort(kDacDataPort, 0);
  split_machine.WritePort(kDacDataPort, 63);
  const uint32_t split_dot = Beam(split_machine.Now()).dot;
  split_machine.WritePort(kDacDataPort, 0);
  split_machine.Idle(kDotsPerFrame);
  const Frame& split = split_log.frames[split_index];
  EXPECT_EQ(Pixel(split, 50, split_dot - 1), 0x000000u);
  EXPECT_EQ(Pixel(split, 50, split_dot), 0x00FF00u);
  EXPECT_EQ(Pixel(split, 49, 719), 0x000000u);
  EXPECT_EQ(Pixel(split, 51, 0), 0x00FF00u);
}

TEST(ModelPcTest, CrtcRegistersAreReachedThroughTheIndexAndDataPorts) {
  Machine machine;
  const uint8_t writes[][2] = {{0x0E, 0x01}, {0x0F, 0x23}, {0x0C, 0x00}, {0x0D, 0x50}};
  for (const auto& [index, value] : writes) {
    machine.WritePort(0x3D4, index);
    machine.WritePort(0x3D5, value);
  }
  EXPECT_EQ(machine.GetCrtc().cursor_location, 0x0123);
  EXPECT_EQ(machine.GetCrtc().start_address, 0x0050);
  machine.WritePort(0x3D4, 0x0E);
  EXPECT_EQ(machine.ReadPort(0x3D5), 0x01);
  Frame still;
  machine.RenderStill(still);
  EXPECT_EQ(still.cursor_cell, 0x0123 - 0x0050);
}

void SetMode(Machine& machine, uint8_t mode) {
  platform::Registers registers;
  registers.ax = mode;
  machine.CallInterrupt(0x10, registers);
}

// Each text mode shows the text memory it maps, its own number of cells a row: the 40-column
// modes draw each dot of a cell twice across the 720-dot line. Text in the other memory does
// not show.
TEST(ModelPcTest, EachTextModeShowsItsOwnTextMemoryAtItsWidth) {
  struct Case {
    uint8_t mode;
    uint32_t shown, other;
    int columns;
    uint16_t crtc_port;
  };
  const Case cases[] = {
      {0, 0xB8000, 0xB0000, 40, 0x3D4}, {1, 0xB8000, 0xB0000, 40, 0x3D4},
      {2, 0xB8000, 0xB0000, 80, 0x3D4}, {3, 0xB8000, 0xB0000, 80, 0x3D4},
      {7, 0xB0000, 0xB8000, 80, 0x3B4},
  };
  constexpr int kColumn = 5, kRow = 2;
  for (const Case& c : cases) {
    const int mode = c.mode;
    Machine machine;
    SetMode(machine, c.mode);
    EXPECT_EQ(machine.BiosByte(platform::bios_data::kVideoMode), c.mode);
    EXPECT_EQ(machine.BiosWord(platform::bios_data::kColumns), c.columns) << mode;
    EXPECT_EQ(machine.BiosWord(platform::bios_data::kCrtcPort), c.crtc_port) << mode;
    platform::Registers hide_cursor;
    hide_cursor.ax = 0x0100;
    hide_cursor.cx = 0x2000;
    machine.CallInterrupt(0x10, hide_cursor);
    const uint32_t cell = static_cast<uint32_t>(kRow * c.columns + kColumn) * 2;
    machine.WriteMemory(c.shown + cell, 'H');
    machine.WriteMemory(c.shown + cell + 1, 0x0F);
    // In the other memory, on another row so that it would show elsewhere.
    machine.WriteMemory(c.other + cell + 320, 'X');
    machine.WriteMemory(c.other + cell + 321, 0x0F);

    Frame still;
    machine.RenderStill(still);
    EXPECT_EQ(still.columns, c.columns) << mode;
    EXPECT_EQ(still.Shown(kColumn, kRow).character, 'H') << mode;
    // The picture is the glyph of H in its cell, every dot as wide as the mode draws it, on
    // black everywhere else.
    const int dot_width = kTextColumns / c.columns;
    const int left = kColumn * kCellWidth * dot_width;
    int wrong = 0;
    for (int y = 0; y < Frame::kHeight; ++y) {
      for (int x = 0; x < Frame::kWidth; ++x) {
        const int dot = (x - left) / dot_width;
        const bool in_cell = x >= left && dot < kCellWidth && y / kCellHeight == kRow;
        const bool lit = in_cell && dot < 8 &&
                         (kFont8x16[static_cast<uint8_t>('H')][y % kCellHeight] >> (7 - dot)) & 1;
        wrong += (Pixel(still, y, x) != 0) != lit;
      }
    }
    EXPECT_EQ(wrong, 0) << "mode " << mode;
  }
}

// The CRTC and input status 1 answer where the mode puts them, and nothing answers at the
// other address: a read of 3DAh in mode 7 is an unknown port, as on a VGA.
TEST(ModelPcTest, CrtcAndInputStatusAnswerWhereTheModePutsThem) {
  struct Case {
    uint8_t mode;
    uint16_t crtc, other_crtc;
  };
  for (const Case& c : {Case{3, 0x3D4, 0x3B4}, Case{7, 0x3B4, 0x3D4}}) {
    const int mode = c.mode;
    Machine machine;
    SetMode(machine, c.mode);
    machine.WritePort(c.crtc, 0x0F);
    machine.WritePort(c.crtc + 1, 0x42);
    EXPECT_EQ(machine.GetCrtc().cursor_location, 0x42) << mode;
    IdleUntil(machine, 412, 0);
    EXPECT_EQ(machine.ReadPort(c.crtc + 6), 0x09) << mode;
    EXPECT_THROW(machine.ReadPort(c.other_crtc + 6), UnmodelledAccess) << mode;
    EXPECT_THROW(machine.WritePort(c.other_crtc, 0x0F), UnmodelledAccess) << mode;

    MachineOptions options;
    options.strict = false;
    Machine lenient(options);
    SetMode(lenient, c.mode);
    IdleUntil(lenient, 100, 0);
    EXPECT_EQ(lenient.ReadPort(c.other_crtc + 6), 0xFF) << mode;
  }
}

// Over both blink phases, how a cell of attribute 9Eh (yellow on blue, bit 7 set) shows:
// in how many frames it is hidden, and its background in the cells and in the pixels.
struct Bit7Look {
  int hidden_frames = 0;
  std::set<int> backgrounds;
  std::set<uint32_t> background_pixels;
};

Bit7Look LookOfBit7(Machine& machine) {
  machine.WriteMemory(kColourTextAddress, 'A');
  machine.WriteMemory(kColourTextAddress + 1, 0x9E);
  FrameLog log(machine);
  machine.Idle(32 * kDotsPerFrame);
  Bit7Look look;
  for (const Frame& frame : log.frames) {
    const ShownCell cell = frame.Shown(0, 0);
    look.hidden_frames += cell.character == ' ';
    look.backgrounds.insert(cell.background);
    look.background_pixels.insert(Pixel(frame, 8, 8));  // the ninth dot of the cell's middle
  }
  return look;
}

TEST(ModelPcTest, Bit7BlinksUntilInt10h1003hTurnsTheBlinkOffAndAgainAfterAModeSet) {
  const auto call = [](Machine& machine, uint16_t ax, uint16_t bx) {
    platform::Registers registers;
    registers.ax = ax;
    registers.bx = bx;
    machine.CallInterrupt(0x10, registers);
  };
  struct Case {
    const char* what;
    std::function<void(Machine&)> before;
    bool blinks;
  };
  const Case cases[] = {
      {"as DOS leaves it", [](Machine&) {}, true},
      {"blink off", [&](Machine& machine) { call(machine, 0x1003, 0x0000); }, false},
      {"blink off, then on",
       [&](Machine& machine) {
         call(machine, 0x1003, 0x0000);
         call(machine, 0x1003, 0x0001);
       },
       true},
      {"blink off, then a mode set",
       [&](Machine& machine) {
         call(machine, 0x1003, 0x0000);
         call(machine, 0x0003, 0x0000);
       },
       true},
  };
  for (const Case& c : cases) {
    Machine machine;
    c.before(machine);
    const Bit7Look look = LookOfBit7(machine);
    const uint32_t navy = Rgb(machine.GetDac().entries[kTextPalette[1]]);
    const uint32_t blue = Rgb(machine.GetDac().entries[kTextPalette[9]]);
    if (c.blinks) {
      EXPECT_EQ(look.hidden_frames, 16) << c.what;
      EXPECT_EQ(look.backgrounds, std::set<int>{1}) << c.what;
      EXPECT_EQ(look.background_pixels, std::set<uint32_t>{navy}) << c.what;
    } else {
      EXPECT_EQ(look.hidden_frames, 0) << c.what;
      EXPECT_EQ(look.backgrounds, std::set<int>{9}) << c.what;
      EXPECT_EQ(look.background_pixels, std::set<uint32_t>{blue}) << c.what;
    }
  }
}

TEST(ModelPcTest, UnknownAccessesFailAStrictRunAndAreCountedInALenientOne) {
  struct Case {
    const char* what;
    std::function<void(Machine&)> access;
    UnmodelledCounts counted;
  };
  auto call = [](uint8_t number, uint16_t ax) {
    return [number, ax](Machine& machine) {
      platform::Registers registers;
      registers.ax = ax;
      machine.CallInterrupt(number, registers);
      EXPECT_EQ(registers.ax, ax);
    };
  };
  const Case cases[] = {
      {"a read of the keyboard controller",
       [](Machine& machine) { EXPECT_EQ(machine.ReadPort(0x60), 0xFF); },
       {.ports = 1}},
      {"a write to the DAC's pixel mask",
       [](Machine& machine) { machine.WritePort(0x3C6, 0x0F); },
       {.ports = 1}},
      {"a CRTC register the model lacks",
       [](Machine& machine) {
         machine.WritePort(0x3D4, 0x00);
         machine.WritePort(0x3D5, 0x5F);
       },
       {.ports = 1}},
      {"a DOS call", call(0x21, 0x4C00), {.interrupts = 1}},
      {"a VESA function of INT 10h", call(0x10, 0x4F00), {.bios_functions = 1}},
      {"a font function of INT 10h the model lacks", call(0x10, 0x1103), {.bios_functions = 1}},
      {"a second font block shown through attribute bit 3",
       [](Machine& machine) {
         machine.WritePort(0x3C4, 0x03);
         machine.WritePort(0x3C5, 0x04);
       },
       {.ports = 1}},
      {"a palette function of INT 10h other than 1003h", call(0x10, 0x1010), {.bios_functions = 1}},
      {"INT 16h function 05h", call(0x16, 0x0500), {.bios_functions = 1}},
  };
  for (const Case& c : cases) {
    Machine strict;
    EXPECT_THROW(c.access(strict), UnmodelledAccess) << c.what;
    MachineOptions options;
    options.strict = false;
    Machine lenient(options);
    c.access(lenient);
    c.access(lenient);
    const UnmodelledCounts twice = {c.counted.ports * 2, c.counted.interrupts * 2,
                                    c.counted.bios_functions * 2};
    EXPECT_EQ(lenient.Unmodelled(), twice) << c.what;
  }
}

}  // namespace
