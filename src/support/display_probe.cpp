/*
 * Asks the video BIOS about the adapter in up to three ways, each tried only when the one before
 * gives no class: the display combination, the EGA information, then the current mode. The calls
 * pass their answers through the shared ProbeRegisters, so each must be read before the next call.
 * The text screen's size comes from the BIOS data area instead, with a lower limit on each value.
 */
#include "support/display_probe.h"

#include "platform/bios_data_area.h"
#include "platform/system_state.h"

namespace support {

SYSTEM_STATE uint8_t AdapterClass;
SYSTEM_STATE uint8_t ColourFlag;
SYSTEM_STATE uint8_t ScreenColumns;
SYSTEM_STATE uint8_t ScreenRows;
SYSTEM_STATE uint16_t VideoSegment;
SYSTEM_STATE uint8_t DisplayProbed;
SYSTEM_STATE uint8_t DisplayProbeError;
SYSTEM_STATE platform::Registers ProbeRegisters;

namespace {

using platform::High;
using platform::Low;
using platform::Word;

constexpr uint8_t kUndetected = 0xFF;
constexpr uint8_t kMonochromeMode = 7;

void CallVideoBios() {
  platform::CallInterrupt(0x10, ProbeRegisters);
}

// Registers not set for a call keep what the call before returned.
void DetectAdapter() {
  platform::Registers& registers = ProbeRegisters;
  AdapterClass = kUndetected;

  registers.ax = 0x1A00;
  CallVideoBios();
  if (Low(registers.ax) == 0x1A) {
    // Codes without an entry (00h no display, FFh unknown) leave the class to the mode.
    const uint8_t code = Low(registers.bx);
    // Codes count from 1 and the table from 0: code 08h reads entry 7, class 4.
    if (code >= 1 && code <= sizeof kDisplayCodeClass) {
      AdapterClass = kDisplayCodeClass[code - 1];
      ColourFlag = (AdapterClass == 0 || AdapterClass == 3) ? 0 : 1;
    }
  } else {
    registers.ax = Word(0x12, Low(registers.ax));
    // BL = 10h selects the EGA information call and also serves as a marker: a BIOS without that
    // call leaves it unchanged.
    registers.bx = Word(High(registers.bx), 0x10);
    CallVideoBios();
    if (Low(registers.bx) != 0x10) {
      // Switch settings are four bits on an EGA; anything from 24 up leaves the class
      // to the mode as well.
      const uint8_t index = static_cast<uint8_t>((Low(registers.cx) >> 1) / 3);
      // CL = 9 gives 4 / 3 = 1, class 2; CL = 24 gives index 4, past the table.
      if (index < sizeof kSwitchClass) {
        AdapterClass = kSwitchClass[index];
        ColourFlag = AdapterClass == 3 ? 0 : 1;
      }
    }
  }

  // The mode is asked for even when the class is known, because VideoSegment depends on it.
  registers.ax = Word(0x0F, Low(registers.ax));
  CallVideoBios();
  const uint8_t mode = Low(registers.ax);
  VideoSegment =
      mode == kMonochromeMode ? platform::kMonochromeTextSegment : platform::kTextSegment;
  if (AdapterClass == kUndetected) {
    AdapterClass = mode == kMonochromeMode ? 0 : 1;
    ColourFlag = (mode == 0 || mode == 2 || mode == kMonochromeMode) ? 0 : 1;
  }

  registers.ax = 0x0500;
  CallVideoBios();
}

}  // namespace

uint8_t ReadScreenRows() {
  // A stored 24 gives 25 rows; 0 gives 1 and 255 wraps to 0, and both are then raised to 12.
  const uint8_t rows = static_cast<uint8_t>(
      platform::ReadMemoryByte(platform::kBiosDataSegment, platform::bios_data::kRowsMinusOne) + 1);
  return rows < 12 ? 12 : rows;
}

uint8_t ReadScreenColumns() {
  const uint8_t columns =
      platform::ReadMemoryByte(platform::kBiosDataSegment, platform::bios_data::kColumns);
  return columns < 40 ? 40 : columns;
}

void UpdateScreenColumns() {
  ScreenColumns = ReadScreenColumns();
}
void UpdateScreenRows() {
  ScreenRows = ReadScreenRows();
}

void DisplayProbeInit() {
  DetectAdapter();
  UpdateScreenColumns();
  UpdateScreenRows();
  DisplayProbed = 1;
  DisplayProbeError = 0;
}

}  // namespace support
