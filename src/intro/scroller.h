// The message that scrolls through row 20, columns 8 to 73, under the logo: one character
// step every third frame, in three colour bands.
#pragma once

#include <stdint.h>

#include "platform/short_string.h"

namespace intro {

extern const platform::ShortString ScrollText;
// Index in ScrollText of the character shown in column 8: 1 to 259.
extern int16_t ScrollPos;
// Counts the frames between steps: 1, 2, 3, 1, ...
extern int16_t FrameTick;

void StartScroller();
// Once per frame, with the cursor at column 8, row 20.
void ScrollerTick();

}  // namespace intro
