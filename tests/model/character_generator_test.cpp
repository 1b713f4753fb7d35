// The model VGA's character generator: fonts loaded through the ports as a program does and
// through the BIOS, shown by the renderer, and the ROM font that a mode set brings back.
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "platform/emulated/machine/machine.h"
#include "platform/emulated/vga/font.h"

namespace {

using namespace platform::emulated;
using Glyphs = std::array<std::array<uint8_t, 16>, 256>;

constexpr uint32_t kFontTable = 0x20000;  // 2000:0000, where the tests put a table for the BIOS

Glyphs RomGlyphs() {
  Glyphs glyphs;
  for (int c = 0; c < 256; ++c) std::copy_n(kFont8x16[c], 16, glyphs[c].begin());
  return glyphs;
}

// A font unlike the ROM's in every glyph.
Glyphs OwnGlyphs() {
  Glyphs glyphs;
  for (int c = 0; c < 256; ++c) {
    for (int line = 0; line < 16; ++line)
      glyphs[c][line] = static_cast<uint8_t>(~kFont8x16[c][line] ^ (c + line * 17));
  }
  return glyphs;
}

void Out(Machine& machine, uint16_t port, uint8_t index, uint8_t value) {
  machine.WritePort(port, index);
  machine.WritePort(static_cast<uint16_t>(port + 1), value);
}

// Plane 2 alone at A0000h with odd/even off, as font loaders program it, and back to text.
void OpenPlaneTwo(Machine& machine) {
  Out(machine, 0x3C4, 0x02, 0x04);
  Out(machine, 0x3C4, 0x04, 0x07);
  Out(machine, 0x3CE, 0x04, 0x02);
  Out(machine, 0x3CE, 0x05, 0x00);
  Out(machine, 0x3CE, 0x06, 0x04);
}
void CloseToText(Machine& machine) {
  Out(machine, 0x3C4, 0x02, 0x03);
  Out(machine, 0x3C4, 0x04, 0x03);
  Out(machine, 0x3CE, 0x04, 0x00);
  Out(machine, 0x3CE, 0x05, 0x10);
  Out(machine, 0x3CE, 0x06, 0x0E);
}

void LoadThroughPorts(Machine& machine, const Glyphs& glyphs) {
  OpenPlaneTwo(machine);
  for (int c = 0; c < 256; ++c) {
    for (int line = 0; line < 16; ++line)
      machine.WriteMemory(0xA0000 + c * 32 + line, glyphs[c][line]);
  }
  CloseToText(machine);
}

platform::Registers FontCall(uint16_t ax, uint16_t bx, uint16_t cx = 256, uint16_t dx = 0) {
  platform::Registers registers;
  registers.ax = ax;
  registers.bx = bx;
  registers.cx = cx;
  registers.dx = dx;
  registers.es = kFontTable >> 4;
  return registers;
}

void LoadThroughBios(Machine& machine, const Glyphs& glyphs, uint16_t ax) {
  for (int c = 0; c < 256; ++c) {
    for (int line = 0; line < 16; ++line)
      machine.WriteMemory(kFontTable + c * 16 + line, glyphs[c][line]);
  }
  platform::Registers registers = FontCall(ax, 0x1000);
  machine.CallInterrupt(0x10, registers);
}

// Characters 0 to 255 in the first cells, white on black, with the cursor hidden.
void ShowEveryCharacter(Machine& machine) {
  platform::Registers hide;
  hide.ax = 0x0100;
  hide.cx = 0x2000;
  machine.CallInterrupt(0x10, hide);
  for (int c = 0; c < 256; ++c) {
    machine.WriteMemory(0xB8000 + c * 2, static_cast<uint8_t>(c));
    machine.WriteMemory(0xB8000 + c * 2 + 1, 0x0F);
  }
}

// The dots of the first 256 cells that differ from those glyphs (the ninth dot repeating the
// eighth for C0h-DFh).
int DotsUnlike(const Frame& frame, const Glyphs& glyphs) {
  int wrong = 0;
  for (int c = 0; c < 256; ++c) {
    for (int line = 0; line < 16; ++line) {
      const uint8_t row = glyphs[c][line];
      for (int dot = 0; dot < kCellWidth; ++dot) {
        const bool lit = dot < 8 ? (row >> (7 - dot)) & 1 : c >= 0xC0 && c <= 0xDF && (row & 1);
        const int x = (c % 80) * kCellWidth + dot;
        const int y = (c / 80) * kCellHeight + line;
        wrong += (frame.pixels[y * Frame::kWidth + x] != 0) != lit;
      }
    }
  }
  return wrong;
}

int ShownDotsUnlike(Machine& machine, const Glyphs& glyphs) {
  Frame still;
  machine.RenderStill(still);
  return DotsUnlike(still, glyphs);
}

TEST(CharacterGeneratorTest, AFontLoadedThroughThePortsOrTheBiosIsTheOneShownAndReadBack) {
  const Glyphs own = OwnGlyphs();
  // Function 00h with one glyph of eight lines changes only those lines of that character.
  Glyphs one_changed = RomGlyphs();
  for (int line = 0; line < 8; ++line) one_changed['A'][line] = own['A'][line];

  struct Case {
    const char* how;
    std::function<void(Machine&)> load;
    const Glyphs& shown;
  };
  const Case cases[] = {
      {"ports", [&](Machine& machine) { LoadThroughPorts(machine, own); }, own},
      {"INT 10h 1110h", [&](Machine& machine) { LoadThroughBios(machine, own, 0x1110); }, own},
      {"INT 10h 1100h", [&](Machine& machine) { LoadThroughBios(machine, own, 0x1100); }, own},
      {"INT 10h 1100h, one glyph of 8 lines",
       [&](Machine& machine) {
         for (int line = 0; line < 8; ++line)
           machine.WriteMemory(kFontTable + line, own['A'][line]);
         platform::Registers registers = FontCall(0x1100, 0x0800, 1, 'A');
         machine.CallInterrupt(0x10, registers);
       },
       one_changed},
  };
  for (const Case& c : cases) {
    Machine machine;
    ShowEveryCharacter(machine);
    ASSERT_EQ(ShownDotsUnlike(machine, RomGlyphs()), 0) << c.how;
    c.load(machine);
    EXPECT_EQ(ShownDotsUnlike(machine, c.shown), 0) << c.how;
    // Text memory kept its cells while plane 2 was open.
    EXPECT_EQ(machine.ReadMemory(0xB8000 + 'A' * 2), 'A') << c.how;

    OpenPlaneTwo(machine);
    int unlike = 0;
    for (int ch = 0; ch < 256; ++ch) {
      for (int line = 0; line < 16; ++line)
        unlike += machine.ReadMemory(0xA0000 + ch * 32 + line) != c.shown[ch][line];
    }
    CloseToText(machine);
    EXPECT_EQ(unlike, 0) << c.how << ": plane 2 read back through the ports";
  }
}

TEST(CharacterGeneratorTest, AModeSetOrTheRomFontServiceBringsTheRomFontBack) {
  for (const uint16_t ax : {0x0003, 0x0083, 0x1104, 0x1114}) {
    Machine machine;
    LoadThroughPorts(machine, OwnGlyphs());
    platform::Registers registers = FontCall(ax, 0x0000);
    machine.CallInterrupt(0x10, registers);
    ShowEveryCharacter(machine);
    EXPECT_EQ(ShownDotsUnlike(machine, RomGlyphs()), 0) << std::hex << "AX=" << ax;
  }
}

TEST(CharacterGeneratorTest, AFontOfAnotherHeightFor1110hOrOfAnotherBlockIsNotShown) {
  Machine machine;
  ShowEveryCharacter(machine);
  // 1110h fits the rows to the font; the model keeps 25 rows of 16 lines and refuses it.
  platform::Registers eight_lines = FontCall(0x1110, 0x0800);
  EXPECT_THROW(machine.CallInterrupt(0x10, eight_lines), UnmodelledAccess);
  // Block 1 is loaded but not displayed: character map select still names block 0.
  LoadThroughBios(machine, OwnGlyphs(), 0x1100);
  platform::Registers block_one = FontCall(0x1104, 0x0001);
  machine.CallInterrupt(0x10, block_one);
  EXPECT_EQ(ShownDotsUnlike(machine, OwnGlyphs()), 0);
}

// A glyph written while the beam is halfway down shows from there on, in that very frame:
// the renderer draws the lines above with the glyph as it was.
TEST(CharacterGeneratorTest, AGlyphChangedMidFrameShowsFromTheBeamOn) {
  Machine machine;
  platform::Registers hide;
  hide.ax = 0x0100;
  hide.cx = 0x2000;
  machine.CallInterrupt(0x10, hide);
  for (int cell = 0; cell < 2000; ++cell) {
    machine.WriteMemory(0xB8000 + cell * 2, 'A');
    machine.WriteMemory(0xB8000 + cell * 2 + 1, 0x0F);
  }
  std::vector<Frame> frames;
  machine.SetFrameSink([&frames](const Frame& frame) { frames.push_back(frame); });
  const DotClock frame_start = (Beam(machine.Now()).frame + 1) * kDotsPerFrame;
  machine.Idle(frame_start + 200 * kDotsPerLine - machine.Now());
  const uint64_t frame_number = Beam(machine.Now()).frame;
  OpenPlaneTwo(machine);
  for (int line = 0; line < 16; ++line) machine.WriteMemory(0xA0000 + 'A' * 32 + line, 0xFF);
  CloseToText(machine);
  machine.Idle(kDotsPerFrame);

  const Frame* changed = nullptr;
  for (const Frame& frame : frames) {
    if (frame.number == frame_number) changed = &frame;
  }
  ASSERT_NE(changed, nullptr);
  int wrong = 0;
  for (int y = 0; y < Frame::kHeight; ++y) {
    if (y == 200 || y == 201) continue;  // the writes take part of these lines
    const uint8_t row = y < 200 ? kFont8x16[static_cast<uint8_t>('A')][y % 16] : 0xFF;
    for (int x = 0; x < 8; ++x)
      wrong += (changed->pixels[y * Frame::kWidth + x] != 0) != ((row >> (7 - x)) & 1);
  }
  EXPECT_EQ(wrong, 0);
}

}  // namespace
