// The message that scrolls through row 20, columns 8 to 73, under the logo: one character
// step every third frame, in three colour bands. Its text is the message block's.
#pragma once

#include <stdint.h>

namespace intro {

// Index in the scroller's text of the character shown in column 8: from 1 to the text's
// length + 72 (259 for the default message).
extern int16_t ScrollPos;
// Counts the frames between steps: 1, 2, 3, 1, ...
extern int16_t FrameTick;

void StartScroller();
// Once per frame, with the cursor at column 8, row 20.
void ScrollerTick();

}  // namespace intro
