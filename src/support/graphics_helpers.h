// The graphics helpers unit: the wait for the display's vertical retrace, with its tables
// for a 320x200 one-byte-per-pixel screen and the BIOS mode and font information.
#pragma once

#include <stdint.h>

namespace support {

// A real-mode segment:offset address.
struct FarAddress {
  uint16_t offset = 0;
  uint16_t segment = 0;
};

extern FarAddress FrameBuffer;
extern FarAddress RomFont;
extern uint16_t SavedVideoMode;
extern uint8_t RomFontSelector;
extern uint16_t FrameSegment;
extern uint16_t RowOffset[200];

void GraphicsHelpersInit();
// Low byte: the BIOS video mode; high byte: the rows-minus-one byte when it is 43 or
// more (a 50-row screen), else 0.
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
