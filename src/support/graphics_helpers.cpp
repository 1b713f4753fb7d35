/*
 * Polls the display status with a bounded number of reads and prepares the values for 320x200
 * drawing. The waits use none of the variables here, so they work before GraphicsHelpersInit has
 * run.
 */
#include "support/graphics_helpers.h"

#include "platform/bios_data_area.h"
#include "platform/machine.h"
#include "platform/system_state.h"
#include "platform/vga_ports.h"

namespace support {

SYSTEM_STATE platform::FarAddress FrameBuffer;
SYSTEM_STATE platform::FarAddress RomFont;
SYSTEM_STATE uint16_t SavedVideoMode;
SYSTEM_STATE uint8_t RomFontSelector;
SYSTEM_STATE uint16_t FrameSegment;
SYSTEM_STATE uint16_t RowOffset[200];

namespace {

constexpr platform::FarAddress kGraphicsMemory = {0xA000, 0x0000};
constexpr uint8_t kRomFont8x8 = 3;
constexpr uint8_t kTallScreenRows = 43;

// A read of the status register takes about a microsecond on the ISA bus; two frames of
// the 70 Hz display are 28.6 ms.
constexpr uint16_t kStatusPollLimit = 30000;
}  // namespace

void WaitInputStatus(uint8_t mask, uint8_t wanted) {
  platform::PollPort(platform::kInputStatusPort, mask, wanted, kStatusPollLimit);
}

void WaitVerticalRetrace() {
  // Waiting for the retrace to begin comes first: in mid-frame the second wait alone would return
  // at once. Each wait has its own poll limit.
  WaitInputStatus(platform::kStatusVerticalRetrace, platform::kStatusVerticalRetrace);
  WaitInputStatus(platform::kStatusVerticalRetrace, 0);
}

uint16_t ReadVideoMode() {
  platform::Registers registers;
  registers.ax = 0x0F00;
  platform::CallInterrupt(0x10, registers);
  const uint8_t rows_minus_one =
      platform::ReadMemoryByte(platform::kBiosDataSegment, platform::bios_data::kRowsMinusOne);
  // Mode 3 with a stored 49 gives 3103h, and with 24 gives 0003h.
  return platform::Word(rows_minus_one >= kTallScreenRows ? rows_minus_one : 0,
                        platform::Low(registers.ax));
}

void LoadRomFont(uint8_t selector) {
  RomFontSelector = selector;
  platform::Registers registers;
  registers.ax = 0x1130;
  // The BIOS takes the font number in BH and returns the font's address in ES:BP.
  registers.bx = platform::Word(selector, 0);
  platform::CallInterrupt(0x10, registers);
  RomFont = {registers.es, registers.bp};
}

void GraphicsHelpersInit() {
  // The last offset, 320 * 199 = 63680, still fits 16 bits.
  for (uint16_t y = 0; y < 200; ++y) RowOffset[y] = static_cast<uint16_t>(320 * y);
  FrameBuffer = kGraphicsMemory;
  FrameSegment = FrameBuffer.segment;
  LoadRomFont(kRomFont8x8);
  SavedVideoMode = ReadVideoMode();
}

}  // namespace support
