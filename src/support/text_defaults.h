// The defaults a program's text output would start from: no flags, offset 0, light grey,
// column 1, row 1. The intro's start-up sets them and its text output never reads them (the
// console runtime keeps its own cursor and colour), so only the tests read these variables.
#pragma once

#include <stdint.h>

namespace support {

// Holds the text output flags, none set.
extern uint8_t TextFlags;
// Holds the offset in text memory where output starts, 0.
extern uint16_t TextOffset;
// Holds the text colour attribute, 07h (light grey on black).
extern uint8_t TextColour;
// Holds the starting column, counted from 1.
extern uint8_t TextColumn;
// Holds the starting row, counted from 1.
extern uint8_t TextRow;

void TextDefaultsInit();

}  // namespace support
