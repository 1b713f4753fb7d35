// The BIOS's start, its data area and the timer's tick; the video, font and keyboard services
// are in video_services.cpp, font_services.cpp and keyboard_services.cpp.
#include "platform/emulated/bios/bios.h"

#include "platform/bios_data_area.h"
#include "platform/emulated/machine/machine.h"

namespace platform::emulated {

namespace {

// Sets up the BIOS data area at boot and keeps its tick count, through byte and word accessors
// that add an offset to segment 0040h's linear address, 0x40 * 16 = 0x400. The values live in the
// machine's memory, with no copy in the class.
constexpr uint32_t kDataArea = 0x400;

}  // namespace

void Bios::Boot() {
  using namespace bios_data;
  SetDataWord(kKeyboardBufferStart, kKeyboardBuffer);
  SetDataWord(kKeyboardBufferEnd, kKeyboardBuffer + 32);
  // Head equal to tail means an empty ring.
  SetDataWord(kKeyboardHead, kKeyboardBuffer);
  SetDataWord(kKeyboardTail, kKeyboardBuffer);
  SetDataByte(kVideoControl, 0x60);
  SetDataByte(kVideoSwitches, adapter_.switch_settings);
  LoadRomFonts();
  SetMode(adapter_.start_mode);

  // DOS leaves a prompt on the screen, with the cursor after it.
  constexpr char kPrompt[] = "C:\\>";
  // Asked for after the mode set, because mode 7 has its text at B0000h, not B8000h.
  const uint32_t text = vga_.TextMemoryAddress();
  for (uint32_t at = 0; kPrompt[at] != '\0'; ++at) {
    machine_.WriteMemory(text + at * 2, static_cast<uint8_t>(kPrompt[at]));
    machine_.WriteMemory(text + at * 2 + 1, 0x07);
  }
  // The size counts the closing zero: 5 - 1 = column 4, just after the ">".
  SetCursorPosition(0, 0, sizeof kPrompt - 1);
}

uint8_t Bios::DataByte(uint16_t offset) const {
  return machine_.ReadMemory(kDataArea + offset);
}

uint16_t Bios::DataWord(uint16_t offset) const {
  // Words are little-endian: the high byte is at offset + 1.
  return Word(DataByte(static_cast<uint16_t>(offset + 1)), DataByte(offset));
}

void Bios::SetDataByte(uint16_t offset, uint8_t value) {
  machine_.WriteMemory(kDataArea + offset, value);
}

void Bios::SetDataWord(uint16_t offset, uint16_t value) {
  SetDataByte(offset, Low(value));
  SetDataByte(static_cast<uint16_t>(offset + 1), High(value));
}

int Bios::KeysWaiting() const {
  const int head = DataWord(bios_data::kKeyboardHead);
  const int tail = DataWord(bios_data::kKeyboardTail);
  // Adding 32 keeps a wrapped tail from going negative: head 28 and tail 2 bytes into the ring
  // give 6 / 2 = 3 keys.
  return ((tail - head + 32) % 32) / 2;
}

void Bios::TimerTick() {
  const uint32_t count = (static_cast<uint32_t>(DataWord(bios_data::kTickCount + 2)) << 16) |
                         DataWord(bios_data::kTickCount);
  // The sum is 32 bits wide, so 0000FFFFh carries into the high word as 00010000h.
  SetDataWord(bios_data::kTickCount, static_cast<uint16_t>(count + 1));
  SetDataWord(bios_data::kTickCount + 2, static_cast<uint16_t>((count + 1) >> 16));
}

uint8_t Bios::VgaIn(uint16_t port) {
  // Stands as the result if the VGA leaves the value unset.
  uint8_t value = 0xFF;
  vga_.ReadPort(port, machine_.Now(), value);
  return value;
}

void Bios::VgaOut(uint16_t port, uint8_t value) {
  vga_.WritePort(port, value, machine_.Now());
}

}  // namespace platform::emulated
