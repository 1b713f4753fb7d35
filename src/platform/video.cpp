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

}  // namespace platform
