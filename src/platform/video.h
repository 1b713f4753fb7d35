// The BIOS video services the intro sequence calls directly.
#pragma once

#include <stdint.h>

namespace platform {

// INT 10h 01h: 2000h hides the cursor, 0607h is the usual underline.
void SetCursorShape(uint16_t shape);
// INT 10h 00h with mode 3: 80x25 colour text, screen cleared, standard colours loaded.
void SetTextMode();

}  // namespace platform
