// The three registers a mode set loads that decide where the text display lies and how wide
// its cells are: the miscellaneous output register's I/O address select (the CRTC and input
// status 1 at 3Dxh in the colour modes, at 3Bxh in monochrome mode 7), the graphics
// controller's memory map (text memory at B8000h or B0000h), and the sequencer's clocking
// mode, whose halved dot clock draws each of 40 cells a row two cells wide. The VGA holds
// them; the renderer reads the number of columns.
#pragma once

#include <cstdint>

#include "platform/emulated/frame.h"

namespace platform::emulated {

constexpr uint16_t kMiscOutputWritePort = 0x3C2;
constexpr uint16_t kMiscOutputReadPort = 0x3CC;
constexpr uint16_t kSequencerIndexPort = 0x3C4;
constexpr uint16_t kSequencerDataPort = 0x3C5;
constexpr uint16_t kGraphicsIndexPort = 0x3CE;
constexpr uint16_t kGraphicsDataPort = 0x3CF;
// Where input status 1 answers while the I/O address select is clear.
constexpr uint16_t kMonochromeInputStatusPort = 0x3BA;

constexpr uint8_t kSequencerClockingMode = 0x01;
constexpr uint8_t kGraphicsMiscellaneous = 0x06;

constexpr uint32_t kColourTextAddress = 0xB8000;
constexpr uint32_t kMonochromeTextAddress = 0xB0000;

struct ModeRegisters {
  static constexpr uint8_t kColourAddressing = 0x01;  // miscellaneous output bit 0
  static constexpr uint8_t kHalfDotClock = 0x08;      // clocking mode bit 3
  static constexpr uint8_t kMemoryMapBits = 0x0C;     // graphics miscellaneous bits 2-3
  static constexpr uint8_t kMonochromeMap = 0x08;     // B0000h, 32 KiB

  // As a mode set of mode 3 leaves them.
  uint8_t misc_output = 0x67;
  uint8_t sequencer_index = 0;
  uint8_t clocking_mode = 0x00;
  uint8_t graphics_index = 0;
  uint8_t graphics_miscellaneous = 0x0E;

  bool ColourAddressing() const { return (misc_output & kColourAddressing) != 0; }
  uint32_t TextAddress() const {
    return (graphics_miscellaneous & kMemoryMapBits) == kMonochromeMap ? kMonochromeTextAddress
                                                                       : kColourTextAddress;
  }
  uint32_t Columns() const {
    return (clocking_mode & kHalfDotClock) != 0 ? kTextColumns / 2 : kTextColumns;
  }
};

}  // namespace platform::emulated
