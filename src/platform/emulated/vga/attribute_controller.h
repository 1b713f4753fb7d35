// The attribute controller's mode control register, the one of its registers the text display
// depends on beyond the fixed palette of mode 3: its bit 3 decides whether attribute bit 7
// blinks the character or selects a bright background. Here with its decoding; the VGA holds
// it, the renderer reads it.
#pragma once

#include <cstdint>

#include "platform/text_mode_colours.h"
#include "platform/vga_ports.h"

namespace platform::emulated {

// One port takes the attribute controller's index and data in turn: a flip-flop says which
// the next write is, and a read of input status 1 sets it back to the index. Its data is read
// at the next port. Bit 5 of the index keeps the screen on while the palette is not being
// loaded.
constexpr uint16_t kAttributeIndexDataPort = 0x3C0;
constexpr uint16_t kAttributeDataReadPort = 0x3C1;

namespace attribute_register {
constexpr uint8_t kModeControl = 0x10;
}  // namespace attribute_register

struct AttributeController {
  static bool Decodes(uint16_t port) {
    return port == kAttributeIndexDataPort || port == kAttributeDataReadPort;
  }
  // Of its registers only mode control is modelled: a read or a data write of any other,
  // such as the palette registers a program loads with the screen off (index bit 5 clear),
  // is refused (false, nothing changed); the screen is shown whatever bit 5 says.
  bool ReadPort(uint16_t port, uint8_t& value) const;
  // A write, made on this state.
  bool WritePort(uint16_t port, uint8_t value);
  // Whether the display shows both states alike: the flip-flop and the index show nothing.
  bool ShowsAs(const AttributeController& other) const {
    return mode_control == other.mode_control;
  }

  static constexpr uint8_t kIndexBits = 0x1F;
  static constexpr uint8_t kBlinkEnable = 0x08;
  // Mode control as a mode set of mode 3 leaves it: line graphics and blink enabled.
  static constexpr uint8_t kTextModeControl = 0x0C;

  bool data_next = false;  // the flip-flop: the next write to 3C0h is data, not the index
  uint8_t index = 0;       // with bit 5, the screen on
  uint8_t mode_control = kTextModeControl;

  bool BlinkEnabled() const { return (mode_control & kBlinkEnable) != 0; }
};

// Mode 3's palette registers: text colour n shows DAC entry kTextPalette[n], so only text
// colour 0 shows entry 0.
inline constexpr const auto& kTextPalette = platform::kTextColourEntries;

}  // namespace platform::emulated
