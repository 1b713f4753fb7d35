// The CRTC registers the text display depends on: where the displayed page starts and the
// hardware cursor's shape and place, and their decoding. The VGA holds them; the renderer
// reads them.
#pragma once

#include <cstdint>

namespace platform::emulated {

// The CRTC is reached through an index port and a data port. The BIOS names the pair it
// uses in its data area (3D4h in colour modes, 3B4h in the monochrome mode); the model
// answers at both.
constexpr uint16_t kCrtcIndexPort = 0x3D4;
constexpr uint16_t kCrtcDataPort = 0x3D5;
constexpr uint16_t kMonochromeCrtcIndexPort = 0x3B4;
constexpr uint16_t kMonochromeCrtcDataPort = 0x3B5;

namespace crtc_register {
constexpr uint8_t kCursorStart = 0x0A;
constexpr uint8_t kCursorEnd = 0x0B;
constexpr uint8_t kStartAddressHigh = 0x0C;
constexpr uint8_t kStartAddressLow = 0x0D;
constexpr uint8_t kCursorLocationHigh = 0x0E;
constexpr uint8_t kCursorLocationLow = 0x0F;
}  // namespace crtc_register

struct Crtc {
  static bool Decodes(uint16_t port) {
    return port == kCrtcIndexPort || port == kCrtcDataPort || port == kMonochromeCrtcIndexPort ||
           port == kMonochromeCrtcDataPort;
  }
  // A read of the index or of the register it names: false, with nothing read, for a
  // register the model does not have.
  bool ReadPort(uint16_t port, uint8_t& value) const;
  // A write, made on this state: false, with nothing changed, for a register the model does
  // not have.
  bool WritePort(uint16_t port, uint8_t value);
  // Whether the display shows both states alike: all but the index.
  bool ShowsAs(const Crtc& other) const {
    return start_address == other.start_address && cursor_start == other.cursor_start &&
           cursor_end == other.cursor_end && cursor_location == other.cursor_location;
  }

  uint8_t index = 0;            // the register the data port reaches
  uint16_t start_address = 0;   // in character cells
  uint8_t cursor_start = 0x0D;  // first scan line of the cursor in its cell; bit 5 hides it
  uint8_t cursor_end = 0x0E;
  uint16_t cursor_location = 0;  // in character cells

  bool CursorEnabled() const { return (cursor_start & 0x20) == 0; }
};

}  // namespace platform::emulated
