// Finds out at start-up, by asking the BIOS, which display adapter and display the PC has,
// where its text memory lives and how large the text screen is; the start-up also shows
// display page 0. The intro runs the start-up for its effect on the screen and reads none
// of the results: the variables below are the probe's answers, which only the tests read.
#pragma once

#include <stdint.h>

#include "platform/machine.h"

namespace support {

// The kind of adapter found: 0 MDA, 1 CGA, 2 or 3 EGA with a colour or monochrome display,
// 4 or 5 VGA, 6 or 7 MCGA likewise, and FFh only while the probe runs.
extern uint8_t AdapterClass;
// Holds 1 when the display shows colours and 0 when it is monochrome.
extern uint8_t ColourFlag;
// Holds the width of the text screen in columns, as the BIOS data area gives it, but at
// least 40.
extern uint8_t ScreenColumns;
// Holds the height of the text screen in rows, as the BIOS data area gives it, but at
// least 12.
extern uint8_t ScreenRows;
// Holds the segment of the text memory the BIOS's mode uses: B000h in mode 7, else B800h.
extern uint16_t VideoSegment;
// Holds 1 once the probe has run.
extern uint8_t DisplayProbed;
// Holds 0 after the probe, which has no failure to report.
extern uint8_t DisplayProbeError;
// The one register record all of the probe's BIOS calls share.
extern platform::Registers ProbeRegisters;

// Class of each display combination code 01h..0Ch.
constexpr uint8_t kDisplayCodeClass[12] = {0, 1, 0, 2, 3, 0, 5, 4, 0, 6, 7, 6};
// Class of the EGA switch settings divided by 6.
constexpr uint8_t kSwitchClass[4] = {2, 2, 3, 0};

uint8_t ReadScreenRows();
uint8_t ReadScreenColumns();
void UpdateScreenColumns();
void UpdateScreenRows();
void DisplayProbeInit();

}  // namespace support
