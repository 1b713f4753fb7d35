// The set-1 scan codes of the keys the model PC's BIOS and its players name.
#pragma once

#include <cstdint>

namespace platform::emulated::scan_code {

constexpr uint8_t kEscape = 0x01;
constexpr uint8_t kControl = 0x1D;
constexpr uint8_t kLeftShift = 0x2A;
constexpr uint8_t kRightShift = 0x36;
constexpr uint8_t kAlt = 0x38;
constexpr uint8_t kSpace = 0x39;
constexpr uint8_t kScrollLock = 0x46;  // Break, with Ctrl held
// Added to a key's code when the key is released.
constexpr uint8_t kReleased = 0x80;
// Sent before the code of a grey key (the arrows, the keypad's Enter, right Ctrl and Alt).
constexpr uint8_t kExtendedPrefix = 0xE0;

}  // namespace platform::emulated::scan_code
