#include "platform/emulated/vga.h"

#include "platform/machine.h"
#include "platform/vga_ports.h"

namespace platform::emulated {

void Vga::WorkOutStatus(DotClock now) {
  uint8_t status = InVisiblePart(now) ? 0 : kStatusDisplayDisabled;
  if (InVerticalRetrace(now) && !retrace_stuck_) status |= kStatusVerticalRetrace;
  status_ = status;
  // Both bits follow the scan line, and the display-enable bit also the end of its visible
  // dots: the status holds over the visible dots of a line and over the rest of it.
  const uint32_t dot = Beam(now).dot;
  status_until_ = now - dot + (dot < kVisibleDots ? kVisibleDots : kDotsPerLine);
}

// The CRTC and input status 1 answer only where the I/O address select puts them: at 3Dxh in
// the colour modes, at 3Bxh in the monochrome mode. At the other address nothing answers.
bool Vga::Addressed(uint16_t port) const {
  switch (port & 0xFFF0) {
    case 0x3B0:
      return !modes_.ColourAddressing();
    case 0x3D0:
      return modes_.ColourAddressing();
    default:
      return true;
  }
}

bool Vga::ReadPort(uint16_t port, DotClock now, uint8_t& value) {
  if (!Addressed(port)) return false;
  switch (port) {
    case kInputStatusPort:
    case kMonochromeInputStatusPort:
      return ReadInputStatus(port, now, value);
    case kAttributeIndexDataPort:
      value = attributes_.index;
      return true;
    case kAttributeDataReadPort:
      if ((attributes_.index & AttributeController::kIndexBits) !=
          attribute_register::kModeControl) {
        return false;
      }
      value = attributes_.mode_control;
      return true;
    case kDacDataPort:
      value = dac_.ReadData();
      return true;
    case kDacWriteIndexPort:
      value = dac_.write_index;
      return true;
    case kCrtcIndexPort:
    case kMonochromeCrtcIndexPort:
      value = crtc_.index;
      return true;
    case kCrtcDataPort:
    case kMonochromeCrtcDataPort:
      return ReadCrtcRegister(value);
    default:
      return ReadModeRegister(port, value);
  }
}

bool Vga::WritePort(uint16_t port, uint8_t value, DotClock now) {
  if (!Addressed(port)) return false;
  switch (port) {
    case kDacReadIndexPort:
      dac_.SetReadIndex(value);
      return true;
    case kDacWriteIndexPort:
      dac_.SetWriteIndex(value);
      return true;
    case kDacDataPort:
      if (dac_.WriteCompletesEntry()) {
        CatchUp(now);
        const uint8_t entry = dac_.write_index;
        dac_.WriteData(value);
        renderer_.PaletteChanged(entry);
      } else {
        dac_.WriteData(value);
      }
      return true;
    case kCrtcIndexPort:
    case kMonochromeCrtcIndexPort:
      crtc_.index = value;
      return true;
    case kCrtcDataPort:
    case kMonochromeCrtcDataPort:
      return WriteCrtcRegister(value, now);
    case kAttributeIndexDataPort:
      return WriteAttributeController(value, now);
    default:
      return WriteModeRegister(port, value, now);
  }
}

// Of the sequencer's and the graphics controller's registers only the one each that the text
// display depends on is modelled.
bool Vga::ReadModeRegister(uint16_t port, uint8_t& value) const {
  switch (port) {
    case kMiscOutputReadPort:
      value = modes_.misc_output;
      return true;
    case kSequencerIndexPort:
      value = modes_.sequencer_index;
      return true;
    case kSequencerDataPort:
      if (modes_.sequencer_index != kSequencerClockingMode) return false;
      value = modes_.clocking_mode;
      return true;
    case kGraphicsIndexPort:
      value = modes_.graphics_index;
      return true;
    case kGraphicsDataPort:
      if (modes_.graphics_index != kGraphicsMiscellaneous) return false;
      value = modes_.graphics_miscellaneous;
      return true;
    default:
      return false;
  }
}

bool Vga::WriteModeRegister(uint16_t port, uint8_t value, DotClock now) {
  switch (port) {
    case kMiscOutputWritePort:
      modes_.misc_output = value;
      return true;
    case kSequencerIndexPort:
      modes_.sequencer_index = value;
      return true;
    case kSequencerDataPort:
      if (modes_.sequencer_index != kSequencerClockingMode) return false;
      if (value != modes_.clocking_mode) {
        CatchUp(now);
        modes_.clocking_mode = value;
        renderer_.LayoutChanged();
      }
      return true;
    case kGraphicsIndexPort:
      modes_.graphics_index = value;
      return true;
    case kGraphicsDataPort:
      // Moving text memory in the address space changes nothing the display shows.
      if (modes_.graphics_index != kGraphicsMiscellaneous) return false;
      modes_.graphics_miscellaneous = value;
      return true;
    default:
      return false;
  }
}

// Of the attribute controller's registers only mode control is modelled. A data write to any
// other, such as the palette registers a program loads with the screen off (index bit 5
// clear), is refused; the screen is shown whatever bit 5 says.
bool Vga::WriteAttributeController(uint8_t value, DotClock now) {
  if (!attributes_.data_next) {
    attributes_.index = value;
    attributes_.data_next = true;
    return true;
  }
  if ((attributes_.index & AttributeController::kIndexBits) != attribute_register::kModeControl) {
    return false;
  }
  if (value != attributes_.mode_control) {
    CatchUp(now);
    attributes_.mode_control = value;
    renderer_.LayoutChanged();
  }
  attributes_.data_next = false;
  return true;
}

void Vga::WriteText(uint32_t offset, uint8_t value, DotClock now) {
  if (text_[offset] == value) return;
  CatchUp(now);
  text_[offset] = value;
  renderer_.TextChanged(offset);
}

bool Vga::ReadCrtcRegister(uint8_t& value) const {
  using namespace crtc_register;
  switch (crtc_.index) {
    case kCursorStart:
      value = crtc_.cursor_start;
      return true;
    case kCursorEnd:
      value = crtc_.cursor_end;
      return true;
    case kStartAddressHigh:
      value = High(crtc_.start_address);
      return true;
    case kStartAddressLow:
      value = Low(crtc_.start_address);
      return true;
    case kCursorLocationHigh:
      value = High(crtc_.cursor_location);
      return true;
    case kCursorLocationLow:
      value = Low(crtc_.cursor_location);
      return true;
    default:
      return false;
  }
}

bool Vga::WriteCrtcRegister(uint8_t value, DotClock now) {
  using namespace crtc_register;
  Crtc changed = crtc_;
  switch (crtc_.index) {
    case kCursorStart:
      changed.cursor_start = value;
      break;
    case kCursorEnd:
      changed.cursor_end = value;
      break;
    case kStartAddressHigh:
      changed.start_address = Word(value, Low(crtc_.start_address));
      break;
    case kStartAddressLow:
      changed.start_address = Word(High(crtc_.start_address), value);
      break;
    case kCursorLocationHigh:
      changed.cursor_location = Word(value, Low(crtc_.cursor_location));
      break;
    case kCursorLocationLow:
      changed.cursor_location = Word(High(crtc_.cursor_location), value);
      break;
    default:
      return false;
  }
  if (changed == crtc_) return true;
  CatchUp(now);
  // A moved cursor changes two cells; the page start and the cursor's shape change every
  // line.
  if (changed.cursor_location != crtc_.cursor_location) {
    renderer_.CursorMoved(crtc_.cursor_location, changed.cursor_location);
  } else {
    renderer_.LayoutChanged();
  }
  crtc_ = changed;
  return true;
}

void Vga::RenderStill(Frame& still, DotClock now) {
  CatchUp(now);
  renderer_.RenderStill(still);
}

}  // namespace platform::emulated
