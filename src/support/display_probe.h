// The display probe unit: which adapter and display the BIOS reports, where text memory
// lives and how large the text screen is; its start-up also shows display page 0.
#pragma once

#include <stdint.h>

#include "platform/machine.h"

namespace support {

// 0 MDA, 1 CGA, 2/3 EGA colour/mono, 4/5 VGA colour/mono, 6/7 MCGA colour/mono; FFh only
// while the probe runs.
extern uint8_t AdapterClass;
extern uint8_t ColourFlag;
extern uint8_t ScreenColumns;
extern uint8_t ScreenRows;
extern uint16_t VideoSegment;
extern uint8_t DisplayProbed;
extern uint8_t DisplayProbeError;
// The one register record all of the probe's BIOS calls share.
extern platform::Registers ProbeRegisters;

// Class of each display combination code 01h..0Ch.
constexpr uint8_t DisplayCodeClass[12] = {0, 1, 0, 2, 3, 0, 5, 4, 0, 6, 7, 6};
// Class of the EGA switch settings divided by 6.
constexpr uint8_t SwitchClass[4] = {2, 2, 3, 0};

uint8_t ReadScreenRows();
uint8_t ReadScreenColumns();
void UpdateScreenColumns();
void UpdateScreenRows();
void DisplayProbeInit();

}  // namespace support
