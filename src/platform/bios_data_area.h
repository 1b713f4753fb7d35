// Where the BIOS keeps what the system reads: segment 0040h.
#pragma once

#include <stdint.h>

namespace platform {

// Names the segments and offsets through which the platform code reaches BIOS variables and text
// memory. Each offset in bios_data counts from kBiosDataSegment, so kTickCount lies at linear
// address 0x400 + 0x6C = 0x46C.
constexpr uint16_t kBiosDataSegment = 0x0040;
constexpr uint16_t kTextSegment = 0xB800;
constexpr uint16_t kMonochromeTextSegment = 0xB000;

namespace bios_data {
constexpr uint16_t kShiftFlags = 0x17;
// Head and tail hold offsets within this segment, not indexes; when equal, the buffer is empty.
constexpr uint16_t kKeyboardHead = 0x1A;
constexpr uint16_t kKeyboardTail = 0x1C;
constexpr uint16_t kKeyboardBuffer = 0x1E;
constexpr uint16_t kVideoMode = 0x49;
constexpr uint16_t kColumns = 0x4A;
constexpr uint16_t kPageSize = 0x4C;
constexpr uint16_t kPageStart = 0x4E;
constexpr uint16_t kCursorPositions = 0x50;
constexpr uint16_t kCursorShape = 0x60;
constexpr uint16_t kActivePage = 0x62;
constexpr uint16_t kCrtcPort = 0x63;
// Low word of a 32-bit count; the high word follows at kTickCount + 2.
constexpr uint16_t kTickCount = 0x6C;
constexpr uint16_t kBreakFlag = 0x71;
constexpr uint16_t kKeyboardBufferStart = 0x80;
constexpr uint16_t kKeyboardBufferEnd = 0x82;
constexpr uint16_t kRowsMinusOne = 0x84;
constexpr uint16_t kCharacterHeight = 0x85;
constexpr uint16_t kVideoControl = 0x87;
constexpr uint16_t kVideoSwitches = 0x88;
}  // namespace bios_data

}  // namespace platform
