// The console runtime: cursor, coloured text straight into text memory, clearing, waits,
// the key test, string slices and the exit, on top of the machine interface.
#pragma once

#include <stdint.h>

#include "platform/short_string.h"

namespace platform {

// The attribute text is written in: bits 0-3 are the foreground, 4-6 the background and 7
// the blink. The start-up takes it from the screen.
extern uint8_t TextAttribute;

// Clears every variable of the system and saves the vectors the start-ups replace.
void RuntimeStartup();
// Checks the text mode and sets up the window, the attribute under the cursor, the wait
// calibration and the Ctrl-Break handler.
void ConsoleStartup();

// Positions are 1-based, column first; a place outside the window changes nothing.
void PlaceCursor(int16_t column, int16_t row);
void SetTextColour(uint8_t colour);
void WriteText(const ShortString& text);
void WriteTextLine(const ShortString& text);
void ClearWindow();
void WaitMilliseconds(uint16_t milliseconds);
// Returns true when a keystroke waits in the BIOS buffer; the keystroke stays there.
bool KeyWaiting();
// Returns characters `index` to `index + count - 1` of `text`, cut at its end.
ShortString SliceText(const ShortString& text, int16_t index, int16_t count);
[[noreturn]] void ExitProgram(uint8_t exit_code);

}  // namespace platform
