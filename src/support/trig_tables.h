// Cosine and sine over 256 angle steps, as scaled integers and as reals, for callers of the
// unit; computed once at start-up.
#pragma once

#include <stdint.h>

#include "support/six_byte_real.h"

namespace support {

constexpr uint16_t TrigScale = 128;

// -TrigScale * cos and sin of b * pi / 128: one whole turn over 256 entries.
extern int16_t IntCosTable[256];
extern int16_t IntSinTable[256];
// cos and sin of b / RealAngleDivisor(): one turn over 255 entries.
extern SixByteReal RealCosTable[256];
extern SixByteReal RealSinTable[256];
extern uint8_t TrigArrayA[202];
extern uint8_t TrigArrayB[202];

// 40.584510489, as the real tables divide by it.
SixByteReal RealAngleDivisor();

void TrigTablesInit();

}  // namespace support
