// The text defaults unit: where text output of the unit's callers starts (no flags, offset
// 0, light grey, column 1, row 1).
#pragma once

#include <stdint.h>

namespace support {

extern uint8_t TextFlags;
extern uint16_t TextOffset;
extern uint8_t TextColour;
extern uint8_t TextColumn;
extern uint8_t TextRow;

void TextDefaultsInit();

}  // namespace support
