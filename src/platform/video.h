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
// Turns the blink off through INT 10h 1003h: attribute bit 7 then selects one of the bright
// backgrounds 8-15 instead of blinking the character, until the next mode set.
void TurnBlinkOff();
// Loads 256 glyphs of 16 lines into the character generator through INT 10h 1110h, in place
// of the ROM font, until the next mode set.
void LoadFont(const uint8_t* glyphs);

}  // namespace platform
