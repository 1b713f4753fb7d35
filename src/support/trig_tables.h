// Cosine and sine over 256 angle steps, as scaled integers and as reals, computed once at
// start-up with the six-byte real. The intro computes its bars' wave on its own and reads
// none of these tables: they are the start-up's work, which only the tests read.
#pragma once

#include <stdint.h>

#include "support/six_byte_real.h"

namespace support {

constexpr uint16_t kTrigScale = 128;

// Entry b holds -kTrigScale times the cosine of b * pi / 128, rounded: one whole turn over the
// 256 entries.
extern int16_t IntCosTable[256];
// Entry b holds -kTrigScale times the sine of b * pi / 128, rounded.
extern int16_t IntSinTable[256];
// Entry b holds the cosine of b / RealAngleDivisor(): one turn over 255 entries.
extern SixByteReal RealCosTable[256];
// Entry b holds the sine of b / RealAngleDivisor().
extern SixByteReal RealSinTable[256];
// Two work areas of 202 bytes that the start-up clears and nothing else uses.
extern uint8_t TrigArrayA[202];
extern uint8_t TrigArrayB[202];

// 40.584510489, as the real tables divide by it.
SixByteReal RealAngleDivisor();

void TrigTablesInit();

}  // namespace support
