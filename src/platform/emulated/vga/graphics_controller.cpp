/*
 * Reads and writes share one lookup: the index port reaches the index itself, and any other port
 * the register that index currently names.
 */
#include "platform/emulated/vga/graphics_controller.h"

namespace platform::emulated {

uint8_t* GraphicsController::Register() {
  switch (index) {
    case kGraphicsReadMapSelect:
      return &read_map_select;
    case kGraphicsMode:
      return &graphics_mode;
    case kGraphicsMiscellaneous:
      return &graphics_miscellaneous;
    default:
      return nullptr;
  }
}

bool GraphicsController::ReadPort(uint16_t port, uint8_t& value) {
  const uint8_t* data = port == kGraphicsIndexPort ? &index : Register();
  if (data == nullptr) return false;
  value = *data;
  return true;
}

bool GraphicsController::WritePort(uint16_t port, uint8_t value) {
  uint8_t* data = port == kGraphicsIndexPort ? &index : Register();
  // The index port takes any value, even one that names no register, such as 0; it is the data
  // access after it that fails here.
  if (data == nullptr) return false;
  *data = value;
  return true;
}

}  // namespace platform::emulated
