// The BIOS video services the intro sequence calls directly.
#pragma once

#include <stdint.h>

namespace platform {

// Sets the cursor shape through INT 10h 01h: 2000h hides the cursor, and 0607h is the usual
// underline.
void SetCursorShape(uint16_t shape);
// Sets mode 3 through INT 10h 00h: 80x25 colour text, with the screen cleared and the
// standard colours loaded.
void SetTextMode();

}  // namespace platform
