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
  if (observer_) observer_({VgaAccess::Kind::kPortWrite, now, port, value});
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

// Of the sequencer's and the graphics controller's registers, those that the text display and
// the loading of fonts depend on are modelled.
uint8_t* Vga::SequencerRegister() {
  switch (modes_.sequencer_index) {
    case kSequencerClockingMode:
      return &modes_.clocking_mode;
    case kSequencerMapMask:
      return &modes_.map_mask;
    case kSequencerCharacterMapSelect:
      return &modes_.character_map_select;
    case kSequencerMemoryMode:
      return &modes_.memory_mode;
    default:
      return nullptr;
  }
}

uint8_t* Vga::GraphicsRegister() {
  switch (modes_.graphics_index) {
    case kGraphicsReadMapSelect:
      return &modes_.read_map_select;
    case kGraphicsMode:
      return &modes_.graphics_mode;
    case kGraphicsMiscellaneous:
      return &modes_.graphics_miscellaneous;
    default:
      return nullptr;
  }
}

bool Vga::ReadModeRegister(uint16_t port, uint8_t& value) {
  const uint8_t* data = nullptr;
  switch (port) {
    case kMiscOutputReadPort:
      value = modes_.misc_output;
      return true;
    case kSequencerIndexPort:
      value = modes_.sequencer_index;
      return true;
    case kSequencerDataPort:
      data = SequencerRegister();
      break;
    case kGraphicsIndexPort:
      value = modes_.graphics_index;
      return true;
    case kGraphicsDataPort:
      data = GraphicsRegister();
      break;
    default:
      return false;
  }
  if (data == nullptr) return false;
  value = *data;
  return true;
}

bool Vga::WriteModeRegister(uint16_t port, uint8_t value, DotClock now) {
  switch (port) {
    case kMiscOutputWritePort:
      modes_.misc_output = value;
      return true;
    case kSequencerIndexPort:
      modes_.sequencer_index = value;
      return true;
    case kSequencerDataPort: {
      uint8_t* data = SequencerRegister();
      // The renderer draws every character from block 0: a second font shown through
      // attribute bit 3 is not modelled.
      if (data == nullptr || (data == &modes_.character_map_select && value != 0)) return false;
      if (data == &modes_.clocking_mode && value != modes_.clocking_mode) {
        CatchUp(now);
        modes_.clocking_mode = value;
        renderer_.LayoutChanged();
      }
      *data = value;
      return true;
    }
    case kGraphicsIndexPort:
      modes_.graphics_index = value;
      return true;
    case kGraphicsDataPort: {
      // How the processor reaches display memory changes nothing the display shows.
      uint8_t* data = GraphicsRegister();
      if (data == nullptr) return false;
      *data = value;
      return true;
    }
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

bool Vga::WriteMemory(uint32_t address, uint8_t value, DotClock now) {
  const uint32_t offset = address - modes_.WindowAddress();
  if (offset >= modes_.WindowBytes()) return false;
  if (!modes_.PlanarWrites()) {
    if (offset < kTextMemoryBytes) WriteText(offset, value, now);
  } else if ((modes_.map_mask & ModeRegisters::kPlaneTwo) != 0) {
    WriteCharacterGenerator(offset % kPlaneBytes, value, now);
  }
  return true;
}

// A changed glyph changes every cell that shows its character, wherever they are.
void Vga::WriteCharacterGenerator(uint32_t offset, uint8_t value, DotClock now) {
  if (characters_.plane[offset] == value) return;
  const bool shown = CharacterGenerator::Shown(offset, kCellHeight);
  if (shown) CatchUp(now);
  characters_.plane[offset] = value;
  if (shown) renderer_.LayoutChanged();
}

void Vga::WriteText(uint32_t offset, uint8_t value, DotClock now) {
  if (observer_) observer_({VgaAccess::Kind::kTextWrite, now, offset, value});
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
