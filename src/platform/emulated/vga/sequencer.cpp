/*
 * Both port handlers turn the port into a pointer to a field, by way of the index last written,
 * and then read or store through it.
 */
#include "platform/emulated/vga/sequencer.h"

namespace platform::emulated {

uint8_t* Sequencer::Register() {
  switch (index) {
    case kSequencerClockingMode:
      return &clocking_mode;
    case kSequencerMapMask:
      return &map_mask;
    case kSequencerCharacterMapSelect:
      return &character_map_select;
    case kSequencerMemoryMode:
      return &memory_mode;
    default:
      return nullptr;
  }
}

bool Sequencer::ReadPort(uint16_t port, uint8_t& value) {
  const uint8_t* data = port == kSequencerIndexPort ? &index : Register();
  if (data == nullptr) return false;
  value = *data;
  return true;
}

bool Sequencer::WritePort(uint16_t port, uint8_t value) {
  uint8_t* data = port == kSequencerIndexPort ? &index : Register();
  // Comparing addresses singles out character map select: with index 3, a data write of 0 succeeds
  // and one of 5 is refused before the store.
  if (data == nullptr || (data == &character_map_select && value != 0)) return false;
  *data = value;
  return true;
}

}  // namespace platform::emulated
