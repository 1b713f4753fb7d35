// The VGA DAC: 256 colour entries of three 6-bit components, with separate read and write
// indexes that move on to the next entry after every third component. It answers at the
// read index (3C7h), write index (3C8h) and data (3C9h) ports.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/text_mode_colours.h"
#include "platform/vga_ports.h"

namespace platform::emulated {

struct Colour {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  bool operator==(const Colour&) const = default;
};

struct Dac {
  // A data write that completes an entry: the entry and the colour it takes.
  struct EntryWrite {
    uint8_t entry = 0;
    Colour colour;
  };

  static bool Decodes(uint16_t port) {
    return port == kDacReadIndexPort || port == kDacWriteIndexPort || port == kDacDataPort;
  }
  // A read of one of the DAC's ports: false, with nothing read, where the port cannot be
  // read (the read index's port gives the DAC's state, which the model does not keep).
  bool ReadPort(uint16_t port, uint8_t& value);
  // A write to one of the DAC's ports. The indexes and the components gathered change at
  // once; the colour of an entry is what the display shows, so a write that completes an
  // entry hands it back instead of storing it, for the VGA to change as it changes every
  // state the display shows. Copying the whole DAC for that, as the smaller register groups
  // are, would copy 768 bytes on every write of the raster's bars.
  std::optional<EntryWrite> WritePort(uint16_t port, uint8_t value);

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
  std::optional<EntryWrite> WriteData(uint8_t value) {
    pending[write_component++] = value & 0x3F;
    if (write_component < 3) return std::nullopt;
    write_component = 0;
    return EntryWrite{write_index++, {pending[0], pending[1], pending[2]}};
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
