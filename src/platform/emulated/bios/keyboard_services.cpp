// The BIOS keyboard: the INT 09h handler that turns scan codes into buffer entries, and the
// INT 16h services that read them.
#include "platform/bios_data_area.h"
#include "platform/emulated/bios/bios.h"
#include "platform/emulated/machine/machine.h"

namespace platform::emulated {

namespace {

using namespace bios_data;

constexpr uint8_t kRightShiftFlag = 0x01;
constexpr uint8_t kLeftShiftFlag = 0x02;
constexpr uint8_t kControlFlag = 0x04;
constexpr uint8_t kAltFlag = 0x08;
constexpr uint8_t kScrollLockFlag = 0x10;
constexpr uint8_t kNumLockFlag = 0x20;
constexpr uint8_t kCapsLockFlag = 0x40;
constexpr uint8_t kCapsLock = 0x3A;
constexpr uint8_t kNumLock = 0x45;

// Characters of the US layout for scan codes 00h-39h, plain and shifted; 0 where a key
// gives no character (function keys, modifiers).
constexpr char kPlain[] =
    "\0\x1b"
    "1234567890-=\b\tqwertyuiop[]\r\0asdfghjkl;'`\0\\zxcvbnm,./\0*\0 ";
constexpr char kShifted[] =
    "\0\x1b"
    "!@#$%^&*()_+\b\tQWERTYUIOP{}\r\0ASDFGHJKL:\"~\0|ZXCVBNM<>?\0*\0 ";
constexpr uint8_t kLastCharacterKey = sizeof kPlain - 2;

constexpr uint8_t ModifierFlag(uint8_t scan) {
  switch (scan) {
    case scan_code::kRightShift:
      return kRightShiftFlag;
    case scan_code::kLeftShift:
      return kLeftShiftFlag;
    case scan_code::kControl:
      return kControlFlag;
    case scan_code::kAlt:
      return kAltFlag;
    default:
      return 0;
  }
}

// The lock keys toggle their state; like the shift keys they enter nothing.
constexpr uint8_t LockFlag(uint8_t scan) {
  switch (scan) {
    case kCapsLock:
      return kCapsLockFlag;
    case kNumLock:
      return kNumLockFlag;
    case scan_code::kScrollLock:
      return kScrollLockFlag;
    default:
      return 0;
  }
}

}  // namespace

bool Bios::StoreKey(uint16_t key) {
  const uint16_t tail = DataWord(kKeyboardTail);
  uint16_t next = static_cast<uint16_t>(tail + 2);
  if (next >= DataWord(kKeyboardBufferEnd)) next = DataWord(kKeyboardBufferStart);
  if (next == DataWord(kKeyboardHead)) return false;  // full: the BIOS beeps and drops it
  SetDataWord(tail, key);
  SetDataWord(kKeyboardTail, next);
  return true;
}

void Bios::KeyboardInterrupt(uint8_t scan) {
  const bool released = scan & scan_code::kReleased;
  const uint8_t key = scan & ~scan_code::kReleased;
  uint8_t flags = DataByte(kShiftFlags);
  if (const uint8_t modifier = ModifierFlag(key)) {
    // Shift, Ctrl and Alt only change the flags; nothing enters the buffer.
    SetDataByte(kShiftFlags, released ? flags & ~modifier : flags | modifier);
    return;
  }
  if (released) return;
  if (key == scan_code::kScrollLock && (flags & kControlFlag)) {
    CtrlBreakInterrupt();
    return;
  }
  if (const uint8_t lock = LockFlag(key)) {
    SetDataByte(kShiftFlags, flags ^ lock);
    return;
  }
  uint8_t character = 0;
  if (key <= kLastCharacterKey) {
    const bool shifted = flags & (kLeftShiftFlag | kRightShiftFlag);
    character = static_cast<uint8_t>(shifted ? kShifted[key] : kPlain[key]);
    if (flags & kAltFlag) {
      character = 0;
    } else if ((flags & kControlFlag) && character >= 0x40) {
      character &= 0x1F;
    }
  }
  StoreKey(Word(key, character));
}

void Bios::CtrlBreakInterrupt() {
  // As the BIOS does, this empties the buffer, notes the break, calls INT 1Bh and then
  // leaves a zero word in the buffer.
  SetDataWord(kKeyboardTail, DataWord(kKeyboardHead));
  SetDataByte(kBreakFlag, 0x80);
  machine_.CallBreakHandler();
  StoreKey(0x0000);
}

namespace {

// The functions of INT 16h the model serves (AH). The extended ones differ from the others
// only in the keys of 101-key keyboards, which the model's keyboard does not have.
constexpr uint8_t kReadKey = 0x00;
constexpr uint8_t kKeyStatus = 0x01;
constexpr uint8_t kReadShiftFlags = 0x02;
constexpr uint8_t kReadExtendedKey = 0x10;
constexpr uint8_t kExtendedKeyStatus = 0x11;

}  // namespace

bool Bios::KeyboardService(Registers& registers) {
  switch (High(registers.ax)) {
    case kReadKey:
    case kReadExtendedKey: {
      // Waits for a key as the BIOS does, with interrupts on so one can arrive.
      const bool enabled = machine_.InterruptsEnabled();
      machine_.SetInterruptFlag(true);
      while (KeysWaiting() == 0) machine_.Idle(DotsFromMicroseconds(1000));
      machine_.SetInterruptFlag(enabled);
      const uint16_t head = DataWord(kKeyboardHead);
      registers.ax = DataWord(head);
      uint16_t next = static_cast<uint16_t>(head + 2);
      if (next >= DataWord(kKeyboardBufferEnd)) next = DataWord(kKeyboardBufferStart);
      SetDataWord(kKeyboardHead, next);
      return true;
    }
    case kKeyStatus:
    case kExtendedKeyStatus:
      if (KeysWaiting() == 0) {
        registers.flags |= kZeroFlag;
      } else {
        registers.flags &= ~kZeroFlag;
        registers.ax = DataWord(DataWord(kKeyboardHead));
      }
      return true;
    case kReadShiftFlags:
      registers.ax = Word(High(registers.ax), DataByte(kShiftFlags));
      return true;
    default:
      return false;
  }
}

}  // namespace platform::emulated
