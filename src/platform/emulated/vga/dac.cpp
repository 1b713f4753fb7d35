/*
 * Maps the DAC's ports onto its index and data helpers, with separate positions for reading and
 * writing.
 */
#include "platform/emulated/vga/dac.h"

namespace platform::emulated {

bool Dac::ReadPort(uint16_t port, uint8_t& value) {
  switch (port) {
    case kDacDataPort:
      // The third component read moves read_index on, 255 wrapping to 0, so this read changes
      // state.
      value = ReadData();
      return true;
    case kDacWriteIndexPort:
      value = write_index;
      return true;
    default:
      return false;
  }
}

std::optional<Dac::EntryWrite> Dac::WritePort(uint16_t port, uint8_t value) {
  switch (port) {
    case kDacReadIndexPort:
      SetReadIndex(value);
      return std::nullopt;
    case kDacWriteIndexPort:
      SetWriteIndex(value);
      return std::nullopt;
    default:
      return WriteData(value);
  }
}

}  // namespace platform::emulated
