/*
 * Gives access to the CRTC registers of the text display through an index port and a data port.
 * The index written last selects what the data port reaches, and the two 16-bit registers are
 * reached one half at a time.
 */
#include "platform/emulated/vga/crtc.h"

#include "platform/machine.h"

namespace platform::emulated {

bool Crtc::ReadPort(uint16_t port, uint8_t& value) const {
  using namespace crtc_register;
  if (port == kCrtcIndexPort || port == kMonochromeCrtcIndexPort) {
    value = index;
    return true;
  }
  // Every port other than the two index ports is taken as the data port, so the caller must pass
  // only CRTC ports.
  switch (index) {
    case kCursorStart:
      value = cursor_start;
      return true;
    case kCursorEnd:
      value = cursor_end;
      return true;
    case kStartAddressHigh:
      value = High(start_address);
      return true;
    case kStartAddressLow:
      value = Low(start_address);
      return true;
    case kCursorLocationHigh:
      value = High(cursor_location);
      return true;
    case kCursorLocationLow:
      value = Low(cursor_location);
      return true;
    default:
      return false;
  }
}

bool Crtc::WritePort(uint16_t port, uint8_t value) {
  using namespace crtc_register;
  // An index is stored whatever its value; only data access to a register not listed below is
  // refused.
  if (port == kCrtcIndexPort || port == kMonochromeCrtcIndexPort) {
    index = value;
    return true;
  }
  switch (index) {
    case kCursorStart:
      cursor_start = value;
      return true;
    case kCursorEnd:
      cursor_end = value;
      return true;
    case kStartAddressHigh:
      // The other half is kept: writing 56h here turns 1234h into 5634h at once, before the low
      // half is written.
      start_address = Word(value, Low(start_address));
      return true;
    case kStartAddressLow:
      start_address = Word(High(start_address), value);
      return true;
    case kCursorLocationHigh:
      cursor_location = Word(value, Low(cursor_location));
      return true;
    case kCursorLocationLow:
      cursor_location = Word(High(cursor_location), value);
      return true;
    default:
      return false;
  }
}

}  // namespace platform::emulated
