// The graphics controller's registers that decide how the processor reaches display memory,
// with their decoding: the memory map of graphics miscellaneous (the window at A0000h,
// B0000h or B8000h), read map select (the plane a planar read gives) and graphics mode
// (odd/even reads). None of them changes what the display shows. The VGA holds them.
#pragma once

#include <cstdint>

namespace platform::emulated {

constexpr uint16_t kGraphicsIndexPort = 0x3CE;
constexpr uint16_t kGraphicsDataPort = 0x3CF;

constexpr uint8_t kGraphicsReadMapSelect = 0x04;
constexpr uint8_t kGraphicsMode = 0x05;
constexpr uint8_t kGraphicsMiscellaneous = 0x06;

// The memory maps of graphics miscellaneous bits 2-3: A0000h for 128 KiB or 64 KiB, B0000h
// and B8000h for 32 KiB.
constexpr uint32_t kGraphicsWindowAddress = 0xA0000;
constexpr uint32_t kColourTextAddress = 0xB8000;
constexpr uint32_t kMonochromeTextAddress = 0xB0000;

struct GraphicsController {
  static constexpr uint8_t kMemoryMapBits = 0x0C;  // graphics miscellaneous bits 2-3
  static constexpr uint8_t kOddEvenReads = 0x10;   // graphics mode bit 4
  static constexpr uint8_t kReadMapBits = 0x03;

  static bool Decodes(uint16_t port) {
    return port == kGraphicsIndexPort || port == kGraphicsDataPort;
  }
  // A read of the index or of the register it names: false, with nothing read, for a
  // register the model does not have.
  bool ReadPort(uint16_t port, uint8_t& value);
  // A write, made on this state: false, with nothing changed, for a register the model does
  // not have.
  bool WritePort(uint16_t port, uint8_t value);
  // How the processor reaches display memory changes nothing the display shows.
  bool ShowsAs(const GraphicsController&) const { return true; }

  // As a mode set of mode 3 leaves them.
  uint8_t index = 0;
  uint8_t read_map_select = 0x00;
  uint8_t graphics_mode = 0x10;
  uint8_t graphics_miscellaneous = 0x0E;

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
  // Whether reads come from the plane read map select names rather than from text memory in
  // the odd/even way.
  bool PlanarReads() const { return (graphics_mode & kOddEvenReads) == 0; }
  uint8_t ReadPlane() const { return read_map_select & kReadMapBits; }

 private:
  // The register the index names, if it is modelled.
  uint8_t* Register();
};

}  // namespace platform::emulated
