/*
 * Keeps the text output defaults in five variables whose definitions give no values, so
 * TextDefaultsInit must run before they are read.
 */
#include "support/text_defaults.h"

#include "platform/system_state.h"

namespace support {

SYSTEM_STATE uint8_t TextFlags;
SYSTEM_STATE uint16_t TextOffset;
SYSTEM_STATE uint8_t TextColour;
SYSTEM_STATE uint8_t TextColumn;
SYSTEM_STATE uint8_t TextRow;

void TextDefaultsInit() {
  TextFlags = 0;
  TextOffset = 0;
  TextColour = 7;
  TextColumn = 1;
  TextRow = 1;
}

}  // namespace support
