// The registers a mode set loads that decide where the text display lies, how wide its cells
// are and how the processor reaches display memory: the miscellaneous output register's I/O
// address select (the CRTC and input status 1 at 3Dxh in the colour modes, at 3Bxh in
// monochrome mode 7); the graphics controller's memory map (the window at A0000h, B0000h or
// B8000h), read map select and mode; the sequencer's clocking mode, whose halved dot clock
// draws each of 40 cells a row two cells wide, its map mask, character map select and memory
// mode. The VGA holds them; the renderer reads the number of columns.
//
// In the text modes the processor reaches planes 0 and 1 in the odd/even way, characters at
// even addresses and attributes at odd ones. To load a font a program turns odd/even off,
// writes plane 2 alone through the map mask, reads it through read map select, and opens the
// window at A0000h; plane 2 holds the character generator, 32 bytes a glyph.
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
constexpr uint8_t kSequencerMapMask = 0x02;
constexpr uint8_t kSequencerCharacterMapSelect = 0x03;
constexpr uint8_t kSequencerMemoryMode = 0x04;
constexpr uint8_t kGraphicsReadMapSelect = 0x04;
constexpr uint8_t kGraphicsMode = 0x05;
constexpr uint8_t kGraphicsMiscellaneous = 0x06;

// The memory maps of graphics miscellaneous bits 2-3: A0000h for 128 KiB or 64 KiB, B0000h
// and B8000h for 32 KiB.
constexpr uint32_t kGraphicsWindowAddress = 0xA0000;

constexpr uint32_t kColourTextAddress = 0xB8000;
constexpr uint32_t kMonochromeTextAddress = 0xB0000;

struct ModeRegisters {
  static constexpr uint8_t kColourAddressing = 0x01;  // miscellaneous output bit 0
  static constexpr uint8_t kHalfDotClock = 0x08;      // clocking mode bit 3
  static constexpr uint8_t kMemoryMapBits = 0x0C;     // graphics miscellaneous bits 2-3
  static constexpr uint8_t kPlaneTwo = 0x04;          // map mask bit 2
  static constexpr uint8_t kOddEvenOff = 0x04;        // memory mode bit 2
  static constexpr uint8_t kOddEvenReads = 0x10;      // graphics mode bit 4
  static constexpr uint8_t kReadMapBits = 0x03;

  // As a mode set of mode 3 leaves them.
  uint8_t misc_output = 0x67;
  uint8_t sequencer_index = 0;
  uint8_t clocking_mode = 0x00;
  uint8_t map_mask = 0x03;
  uint8_t character_map_select = 0x00;
  uint8_t memory_mode = 0x02;
  uint8_t graphics_index = 0;
  uint8_t read_map_select = 0x00;
  uint8_t graphics_mode = 0x10;
  uint8_t graphics_miscellaneous = 0x0E;

  bool ColourAddressing() const { return (misc_output & kColourAddressing) != 0; }
  // Where the processor's window onto display memory starts, and its length.
  uint32_t WindowAddress() const {
    static constexpr uint32_t kAddresses[4] = {kGraphicsWindowAddress, kGraphicsWindowAddress,
                                               kMonochromeTextAddress, kColourTextAddress};
    return kAddresses[(graphics_miscellaneous & kMemoryMapBits) >> 2];
  }
  uint32_t WindowBytes() const {
    static constexpr uint32_t kLengths[4] = {0x20000, 0x10000, 0x8000, 0x8000};
    return kLengths[(graphics_miscellaneous & kMemoryMapBits) >> 2];
  }
  // Whether writes go to the planes the map mask selects, at their own offsets, rather than
  // to text memory in the odd/even way; and the same for reads, from the plane read map
  // select names.
  bool PlanarWrites() const { return (memory_mode & kOddEvenOff) != 0; }
  bool PlanarReads() const { return (graphics_mode & kOddEvenReads) == 0; }
  uint8_t ReadPlane() const { return read_map_select & kReadMapBits; }
  uint32_t Columns() const {
    return (clocking_mode & kHalfDotClock) != 0 ? kTextColumns / 2 : kTextColumns;
  }
};

}  // namespace platform::emulated
