/*
 * Each function fills the registers for one INT 10h call and issues it; the registers are locals,
 * so nothing is kept here between calls.
 */
#include "platform/video.h"

#include "platform/machine.h"

namespace platform {

void SetCursorShape(uint16_t shape) {
  Registers registers;
  registers.ax = 0x0100;
  registers.cx = shape;
  CallInterrupt(0x10, registers);
}

void SetTextMode() {
  Registers registers;
  registers.ax = 0x0003;
  CallInterrupt(0x10, registers);
}

void TurnBlinkOff() {
  Registers registers;
  registers.ax = 0x1003;
  registers.bx = 0x0000;
  CallInterrupt(0x10, registers);
}

void LoadFont(const uint8_t* glyphs) {
  constexpr uint16_t kGlyphCount = 256;
  constexpr uint8_t kGlyphLines = 16;
  // INT 10h 1110h takes the table in ES:BP, so the pointer must first become a segment and offset,
  // for 256 * 16 = 4096 bytes.
  const FarAddress table = AddressForBios(glyphs, kGlyphCount * kGlyphLines);
  Registers registers;
  registers.ax = 0x1110;
  registers.bx = Word(kGlyphLines, 0);  // block 0, the one shown
  registers.cx = kGlyphCount;
  registers.dx = 0;
  registers.es = table.segment;
  registers.bp = table.offset;
  CallInterrupt(0x10, registers);
}

}  // namespace platform
