// The miscellaneous output register, with its decoding: its I/O address select puts the
// CRTC and input status 1 at 3Dxh in the colour modes and at 3Bxh in monochrome mode 7. It
// changes nothing the display shows. The VGA holds it.
#pragma once

#include <cstdint>

namespace platform::emulated {

constexpr uint16_t kMiscOutputWritePort = 0x3C2;
constexpr uint16_t kMiscOutputReadPort = 0x3CC;
// Where input status 1 answers while the I/O address select is clear.
constexpr uint16_t kMonochromeInputStatusPort = 0x3BA;

struct MiscOutput {
  static constexpr uint8_t kColourAddressing = 0x01;  // bit 0

  static bool Decodes(uint16_t port) {
    return port == kMiscOutputWritePort || port == kMiscOutputReadPort;
  }
  // The register is written at one port and read at another.
  bool ReadPort(uint16_t port, uint8_t& value) const {
    if (port != kMiscOutputReadPort) return false;
    value = misc_output;
    return true;
  }
  bool WritePort(uint16_t port, uint8_t value) {
    if (port != kMiscOutputWritePort) return false;
    misc_output = value;
    return true;
  }
  bool ShowsAs(const MiscOutput&) const { return true; }

  uint8_t misc_output = 0x67;  // as a mode set of mode 3 leaves it

  bool ColourAddressing() const { return (misc_output & kColourAddressing) != 0; }
};

}  // namespace platform::emulated
