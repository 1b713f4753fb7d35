#include "platform/emulated/vga/vga.h"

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
      return !misc_.ColourAddressing();
    case 0x3D0:
      return misc_.ColourAddressing();
    default:
      return true;
  }
}

bool Vga::ReadPort(uint16_t port, DotClock now, uint8_t& value) {
  if (!Addressed(port)) return false;
  if (port == kInputStatusPort || port == kMonochromeInputStatusPort) {
    return ReadInputStatus(port, now, value);
  }
  if (Dac::Decodes(port)) return dac_.ReadPort(port, value);
  if (Crtc::Decodes(port)) return crtc_.ReadPort(port, value);
  if (AttributeController::Decodes(port)) return attributes_.ReadPort(port, value);
  if (Sequencer::Decodes(port)) return sequencer_.ReadPort(port, value);
  if (GraphicsController::Decodes(port)) return graphics_.ReadPort(port, value);
  if (MiscOutput::Decodes(port)) return misc_.ReadPort(port, value);
  return false;
}

bool Vga::WritePort(uint16_t port, uint8_t value, DotClock now) {
  if (observer_) observer_({VgaAccess::Kind::kPortWrite, now, port, value});
  if (!Addressed(port)) return false;
  const auto layout_changed = [this](const auto&) { renderer_.LayoutChanged(); };
  if (Dac::Decodes(port)) {
    if (const std::optional<Dac::EntryWrite> write = dac_.WritePort(port, value)) {
      Change(dac_.entries[write->entry], write->colour, now,
             [&](const Colour&) { renderer_.PaletteChanged(write->entry); });
    }
    return true;
  }
  if (Crtc::Decodes(port)) {
    // A moved cursor changes two cells; the page start and the cursor's shape change every
    // line.
    return WriteGroup(crtc_, port, value, now, [this](const Crtc& before) {
      if (before.cursor_location != crtc_.cursor_location) {
        renderer_.CursorMoved(before.cursor_location, crtc_.cursor_location);
      } else {
        renderer_.LayoutChanged();
      }
    });
  }
  if (AttributeController::Decodes(port)) {
    return WriteGroup(attributes_, port, value, now, layout_changed);
  }
  if (Sequencer::Decodes(port)) return WriteGroup(sequencer_, port, value, now, layout_changed);
  if (GraphicsController::Decodes(port)) {
    return WriteGroup(graphics_, port, value, now, layout_changed);
  }
  if (MiscOutput::Decodes(port)) return WriteGroup(misc_, port, value, now, layout_changed);
  return false;
}

bool Vga::WriteMemory(uint32_t address, uint8_t value, DotClock now) {
  const uint32_t offset = address - graphics_.WindowAddress();
  if (offset >= graphics_.WindowBytes()) return false;
  if (!sequencer_.PlanarWrites()) {
    if (offset < kTextMemoryBytes) WriteText(offset, value, now);
  } else if ((sequencer_.map_mask & Sequencer::kPlaneTwo) != 0) {
    WriteCharacterGenerator(offset % kPlaneBytes, value, now);
  }
  return true;
}

// A changed glyph changes every cell that shows its character, wherever they are; a glyph
// line no cell shows changes nothing on the screen.
void Vga::WriteCharacterGenerator(uint32_t offset, uint8_t value, DotClock now) {
  uint8_t& byte = characters_.plane[offset];
  if (!CharacterGenerator::Shown(offset, kCellHeight)) {
    byte = value;
    return;
  }
  Change(byte, value, now, [this](uint8_t) { renderer_.LayoutChanged(); });
}

void Vga::WriteText(uint32_t offset, uint8_t value, DotClock now) {
  if (observer_) observer_({VgaAccess::Kind::kTextWrite, now, offset, value});
  Change(text_[offset], value, now, [this, offset](uint8_t) { renderer_.TextChanged(offset); });
}

void Vga::RenderStill(Frame& still, DotClock now) {
  CatchUp(now);
  renderer_.RenderStill(still);
}

}  // namespace platform::emulated
