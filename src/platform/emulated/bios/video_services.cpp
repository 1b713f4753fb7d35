// INT 10h as a VGA BIOS answers it, for the services the system uses.
#include "platform/bios_data_area.h"
#include "platform/emulated/bios/bios.h"
#include "platform/emulated/machine/machine.h"
#include "platform/text_mode_colours.h"
#include "platform/vga_ports.h"

namespace platform::emulated {

using namespace bios_data;

// The BIOS reaches the CRTC and input status 1 where its data area says the mode put them.
uint8_t Bios::ReadInputStatus() {
  return VgaIn(static_cast<uint16_t>(DataWord(kCrtcPort) + 6));
}

void Bios::WriteCrtc(uint8_t index, uint8_t value) {
  const uint16_t index_port = DataWord(kCrtcPort);
  VgaOut(index_port, index);
  VgaOut(static_cast<uint16_t>(index_port + 1), value);
}

// Mode control is reached as a real BIOS does: the read of input status 1 makes the next
// write an index, and the index keeps the screen on.
void Bios::WriteModeControl(uint8_t value) {
  ReadInputStatus();
  VgaOut(kAttributeIndexDataPort, attribute_register::kModeControl | 0x20);
  VgaOut(kAttributeIndexDataPort, value);
}

// INT 10h 1003h changes only the blink bit of what mode control holds.
void Bios::SetBlink(bool on) {
  ReadInputStatus();
  VgaOut(kAttributeIndexDataPort, attribute_register::kModeControl | 0x20);
  const uint8_t mode_control = VgaIn(kAttributeDataReadPort);
  const uint8_t blink = AttributeController::kBlinkEnable;
  WriteModeControl(static_cast<uint8_t>(on ? mode_control | blink : mode_control & ~blink));
}

void Bios::SetMode(uint8_t mode_and_flag) {
  const uint8_t mode = mode_and_flag & 0x7F;
  const bool monochrome = mode == 7;
  const uint8_t columns = (mode <= 1) ? 40 : 80;

  SetDataByte(kVideoMode, mode);
  SetDataWord(kColumns, columns);
  SetDataWord(kPageSize, columns == 40 ? 0x0800 : 0x1000);
  SetDataWord(kPageStart, 0);
  for (int page = 0; page < 8; ++page) SetDataWord(kCursorPositions + page * 2, 0);
  SetDataByte(kActivePage, 0);
  SetDataWord(kCrtcPort, monochrome ? kMonochromeCrtcIndexPort : kCrtcIndexPort);
  SetDataByte(kRowsMinusOne, 24);
  SetDataByte(kCharacterHeight, 16);

  // The monochrome mode moves the CRTC and input status 1 to 3Bxh and text memory to
  // B0000h; the 40-column modes halve the dot clock.
  VgaOut(kMiscOutputWritePort, monochrome ? 0x66 : 0x67);
  VgaOut(kSequencerIndexPort, kSequencerClockingMode);
  VgaOut(kSequencerDataPort, columns == 40 ? Sequencer::kHalfDotClock : 0x00);
  VgaOut(kSequencerIndexPort, kSequencerCharacterMapSelect);
  VgaOut(kSequencerDataPort, 0x00);
  WriteMemoryAccess(TextAccess());

  if ((mode_and_flag & 0x80) == 0) {
    const uint32_t text = vga_.TextMemoryAddress();
    for (uint32_t at = 0; at < kTextMemoryBytes; at += 2) {
      machine_.WriteMemory(text + at, ' ');
      machine_.WriteMemory(text + at + 1, 0x07);
    }
  }
  // Every text mode set loads the 8x16 font again, the one the VGA's text modes show.
  LoadFont(kRomFont8x16, kGlyphCount, 0, 16, 0);
  VgaOut(kDacWriteIndexPort, 0);
  for (int entry = 0; entry < 64; ++entry) {
    for (int component = 0; component < 3; ++component)
      VgaOut(kDacDataPort, TextModeComponent(entry, component));
  }
  // A mode set turns the blink back on.
  WriteModeControl(AttributeController::kTextModeControl);
  using namespace crtc_register;
  for (const uint8_t index :
       {kStartAddressHigh, kStartAddressLow, kCursorLocationHigh, kCursorLocationLow})
    WriteCrtc(index, 0);
  SetCursorShape(0x0607);
}

void Bios::SetCursorShape(uint16_t shape) {
  SetDataWord(kCursorShape, shape);
  uint8_t start = High(shape);
  uint8_t end = Low(shape);
  const uint8_t last_line = DataByte(kCharacterHeight) - 1;
  if ((start & 0x60) == 0x20) {
    start = 0x20;  // hidden
  } else if ((DataByte(kVideoControl) & 0x01) == 0 && (start & 0xE0) == 0 && (end & 0xE0) == 0 &&
             end < 8 && start < 8) {
    // Cursor emulation: a shape given for 8-line cells keeps its place at the bottom of
    // the taller cell, so 0607h stays the usual underline.
    if (end < start) {
      start = end;
      end = last_line;
    } else if (end > 3) {
      if (start + 2 < end) {
        start = start > 2 ? static_cast<uint8_t>((last_line + 1) / 2) : start;
        end = last_line;
      } else {
        start = static_cast<uint8_t>(start - end + last_line - 1);
        end = static_cast<uint8_t>(last_line - 1);
      }
    }
  }
  WriteCrtc(crtc_register::kCursorStart, start);
  WriteCrtc(crtc_register::kCursorEnd, end);
}

void Bios::SetCursorPosition(uint8_t page, uint8_t row, uint8_t column) {
  SetDataWord(kCursorPositions + (page & 7) * 2, Word(row, column));
  const uint16_t location =
      static_cast<uint16_t>(DataWord(kPageStart) / 2 + row * DataWord(kColumns) + column);
  if (page == DataByte(kActivePage)) {
    WriteCrtc(crtc_register::kCursorLocationHigh, High(location));
    WriteCrtc(crtc_register::kCursorLocationLow, Low(location));
  }
}

void Bios::SelectPage(uint8_t page) {
  page &= 7;
  SetDataByte(kActivePage, page);
  SetDataWord(kPageStart, static_cast<uint16_t>(page * DataWord(kPageSize)));
  const uint16_t start_address = static_cast<uint16_t>(DataWord(kPageStart) / 2);
  WriteCrtc(crtc_register::kStartAddressHigh, High(start_address));
  WriteCrtc(crtc_register::kStartAddressLow, Low(start_address));
  const uint16_t position = DataWord(kCursorPositions + page * 2);
  SetCursorPosition(page, High(position), Low(position));
}

namespace {

// The functions of INT 10h the model serves (AH), and of those that have subfunctions the ones
// it serves (in AL, or BL for the alternate select).
constexpr uint8_t kSetMode = 0x00;
constexpr uint8_t kSetCursorShape = 0x01;
constexpr uint8_t kSetCursorPosition = 0x02;
constexpr uint8_t kReadCursor = 0x03;
constexpr uint8_t kSelectPage = 0x05;
constexpr uint8_t kReadCharacterAndAttribute = 0x08;
constexpr uint8_t kGetMode = 0x0F;
constexpr uint8_t kPalette = 0x10;
constexpr uint8_t kToggleBlink = 0x03;
constexpr uint8_t kCharacterGenerator = 0x11;  // served in font_services.cpp
constexpr uint8_t kAlternateSelect = 0x12;
constexpr uint8_t kEgaInformation = 0x10;
constexpr uint8_t kDisplayCombination = 0x1A;
constexpr uint8_t kReadDisplayCombination = 0x00;

}  // namespace

bool Bios::VideoService(Registers& registers) {
  switch (High(registers.ax)) {
    case kSetMode:
      SetMode(Low(registers.ax));
      return true;
    case kSetCursorShape:
      SetCursorShape(registers.cx);
      return true;
    case kSetCursorPosition:
      SetCursorPosition(High(registers.bx), High(registers.dx), Low(registers.dx));
      return true;
    case kReadCursor:
      registers.dx = DataWord(kCursorPositions + (High(registers.bx) & 7) * 2);
      registers.cx = DataWord(kCursorShape);
      return true;
    case kSelectPage:
      SelectPage(Low(registers.ax));
      return true;
    case kReadCharacterAndAttribute: {
      const uint8_t page = High(registers.bx) & 7;
      const uint16_t position = DataWord(kCursorPositions + page * 2);
      const uint32_t text = DataByte(kVideoMode) == 7 ? kMonochromeTextAddress : kColourTextAddress;
      const uint32_t cell = text + page * DataWord(kPageSize) +
                            (High(position) * DataWord(kColumns) + Low(position)) * 2;
      registers.ax = Word(machine_.ReadMemory(cell + 1), machine_.ReadMemory(cell));
      return true;
    }
    case kGetMode:
      registers.ax = Word(static_cast<uint8_t>(DataWord(kColumns)), DataByte(kVideoMode));
      registers.bx = Word(DataByte(kActivePage), Low(registers.bx));
      return true;
    case kPalette:
      // Of the palette services only the blink toggle, which the system uses.
      if (Low(registers.ax) != kToggleBlink) return false;
      SetBlink(Low(registers.bx) != 0);
      return true;
    case kCharacterGenerator:
      return FontService(registers);
    case kAlternateSelect:
      if (Low(registers.bx) != kEgaInformation) return false;
      // An adapter older than the EGA leaves the registers as they were.
      if (adapter_.ega_information_service) {
        const bool monochrome_display = DataByte(kVideoMode) == 7;
        registers.bx = Word(monochrome_display ? 1 : 0, 0x03);  // 256 KiB of display memory
        registers.cx = Word(0, adapter_.switch_settings);
      }
      return true;
    case kDisplayCombination:
      if (Low(registers.ax) != kReadDisplayCombination) return false;
      // An adapter older than the VGA leaves the registers as they were.
      if (adapter_.display_combination_service) {
        registers.ax = Word(High(registers.ax), 0x1A);
        registers.bx = Word(0x00, adapter_.display_code);
      }
      return true;
    default:
      return false;
  }
}

}  // namespace platform::emulated
