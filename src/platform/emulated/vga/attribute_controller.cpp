/*
 * Serves the attribute controller's ports on this state alone, with data_next deciding whether a
 * write is taken as index or data.
 */
#include "platform/emulated/vga/attribute_controller.h"

namespace platform::emulated {

bool AttributeController::ReadPort(uint16_t port, uint8_t& value) const {
  if (port == kAttributeIndexDataPort) {
    value = index;
    return true;
  }
  if ((index & kIndexBits) != attribute_register::kModeControl) return false;
  value = mode_control;
  return true;
}

bool AttributeController::WritePort(uint16_t port, uint8_t value) {
  if (port != kAttributeIndexDataPort) return false;
  if (!data_next) {
    index = value;
    data_next = true;
    return true;
  }
  // Masking drops bit 5, so index 30h selects mode control too. A refusal returns before data_next
  // changes.
  if ((index & kIndexBits) != attribute_register::kModeControl) return false;
  mode_control = value;
  data_next = false;
  return true;
}

}  // namespace platform::emulated
