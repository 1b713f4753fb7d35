// Waits on the display's status register, which the raster output uses to keep in step
// with the beam. The start-up also fills in what a program drawing on a 320x200 screen of
// one byte a pixel would need (its address, the offset of each row, a ROM font and the
// video mode): the intro draws no graphics, so only the tests read those variables.
#pragma once

#include <stdint.h>

#include "platform/machine.h"

namespace support {

// Holds the address of the 320x200 graphics memory, A000:0000.
extern platform::FarAddress FrameBuffer;
// Holds the address of the ROM font LoadRomFont asked the BIOS for last.
extern platform::FarAddress RomFont;
// Holds the video mode the start-up found, in the form ReadVideoMode returns.
extern uint16_t SavedVideoMode;
// Holds the font number LoadRomFont asked the BIOS for last (3 for the 8x8 font).
extern uint8_t RomFontSelector;
// Holds the segment of FrameBuffer.
extern uint16_t FrameSegment;
// Holds the byte offset of each of the 200 rows of the graphics screen: 320 times the row.
extern uint16_t RowOffset[200];

void GraphicsHelpersInit();
// Returns the BIOS video mode in the low byte, and in the high byte the rows-minus-one byte
// when it is 43 or more (a 50-row screen), else 0.
uint16_t ReadVideoMode();
// Asks the BIOS for the address of a ROM font (INT 10h 1130h).
void LoadRomFont(uint8_t selector);

// Reads input status 1 until (status & mask) == wanted. Bounded at about two display
// frames of reads, so a display that never reports the state cannot hang the program.
void WaitInputStatus(uint8_t mask, uint8_t wanted);
// Returns at the end of a vertical retrace: at once after the one in progress, or after
// the next one.
void WaitVerticalRetrace();

}  // namespace support
