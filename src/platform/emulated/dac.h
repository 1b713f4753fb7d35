// The VGA DAC: 256 colour entries of three 6-bit components, with separate read and write
// indexes that move on to the next entry after every third component.
#pragma once

#include <array>
#include <cstdint>

#include "platform/text_mode_colours.h"

namespace platform::emulated {

struct Colour {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  bool operator==(const Colour&) const = default;
};

struct Dac {
  std::array<Colour, 256> entries{};
  uint8_t write_index = 0;
  uint8_t write_component = 0;
  std::array<uint8_t, 3> pending{};
  uint8_t read_index = 0;
  uint8_t read_component = 0;

  void SetWriteIndex(uint8_t index) {
    write_index = index;
    write_component = 0;
  }
  void SetReadIndex(uint8_t index) {
    read_index = index;
    read_component = 0;
  }
  // True when this data write is the third component: the one that changes an entry.
  bool WriteCompletesEntry() const { return write_component == 2; }
  void WriteData(uint8_t value) {
    pending[write_component++] = value & 0x3F;
    if (write_component == 3) {
      entries[write_index++] = {pending[0], pending[1], pending[2]};
      write_component = 0;
    }
  }
  uint8_t ReadData() {
    const Colour& entry = entries[read_index];
    const uint8_t value = read_component == 0   ? entry.red
                          : read_component == 1 ? entry.green
                                                : entry.blue;
    if (++read_component == 3) {
      read_component = 0;
      ++read_index;
    }
    return value;
  }
};

using platform::Expand6To8;

constexpr uint32_t Rgb(const Colour& colour) {
  return (uint32_t{Expand6To8(colour.red)} << 16) | (uint32_t{Expand6To8(colour.green)} << 8) |
         Expand6To8(colour.blue);
}

}  // namespace platform::emulated
