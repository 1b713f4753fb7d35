// The sequencer's registers that the text display and the loading of fonts depend on, with
// their decoding: clocking mode, whose halved dot clock draws each of 40 cells a row two
// cells wide; the map mask, which planes a write reaches; character map select, which font
// block the characters come from (the model keeps block 0); and memory mode, whose odd/even
// bit decides whether the processor reaches text memory or the planes. The VGA holds them;
// the renderer reads the number of columns.
//
// In the text modes the processor reaches planes 0 and 1 in the odd/even way, characters at
// even addresses and attributes at odd ones. To load a font a program turns odd/even off,
// writes plane 2 alone through the map mask, reads it through the graphics controller's read
// map select, and opens the window at A0000h; plane 2 holds the character generator, 32
// bytes a glyph.
#pragma once

#include <cstdint>

#include "platform/emulated/vga/frame.h"

namespace platform::emulated {

constexpr uint16_t kSequencerIndexPort = 0x3C4;
constexpr uint16_t kSequencerDataPort = 0x3C5;

constexpr uint8_t kSequencerClockingMode = 0x01;
constexpr uint8_t kSequencerMapMask = 0x02;
constexpr uint8_t kSequencerCharacterMapSelect = 0x03;
constexpr uint8_t kSequencerMemoryMode = 0x04;

struct Sequencer {
  static constexpr uint8_t kHalfDotClock = 0x08;  // clocking mode bit 3
  static constexpr uint8_t kPlaneTwo = 0x04;      // map mask bit 2
  static constexpr uint8_t kOddEvenOff = 0x04;    // memory mode bit 2

  static bool Decodes(uint16_t port) {
    return port == kSequencerIndexPort || port == kSequencerDataPort;
  }
  // A read of the index or of the register it names: false, with nothing read, for a
  // register the model does not have.
  bool ReadPort(uint16_t port, uint8_t& value);
  // A write, made on this state: false, with nothing changed, for a register the model does
  // not have, and for a character map select other than block 0 (a second font shown
  // through attribute bit 3 is not modelled).
  bool WritePort(uint16_t port, uint8_t value);
  // Whether the display shows both states alike: of these registers only the number of
  // columns shows.
  bool ShowsAs(const Sequencer& other) const { return clocking_mode == other.clocking_mode; }

  // As a mode set of mode 3 leaves them.
  uint8_t index = 0;
  uint8_t clocking_mode = 0x00;
  uint8_t map_mask = 0x03;
  uint8_t character_map_select = 0x00;
  uint8_t memory_mode = 0x02;

  // Whether writes go to the planes the map mask selects, at their own offsets, rather than
  // to text memory in the odd/even way.
  bool PlanarWrites() const { return (memory_mode & kOddEvenOff) != 0; }
  uint32_t Columns() const {
    return (clocking_mode & kHalfDotClock) != 0 ? kTextColumns / 2 : kTextColumns;
  }

 private:
  // The register the index names, if it is modelled.
  uint8_t* Register();
};

}  // namespace platform::emulated
