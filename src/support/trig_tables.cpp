#include "support/trig_tables.h"

#include "platform/system_state.h"

namespace support {

SYSTEM_STATE int16_t IntCosTable[256];
SYSTEM_STATE int16_t IntSinTable[256];
SYSTEM_STATE SixByteReal RealCosTable[256];
SYSTEM_STATE SixByteReal RealSinTable[256];
SYSTEM_STATE uint8_t TrigArrayA[202];
SYSTEM_STATE uint8_t TrigArrayB[202];

// A rounded 255 / (2 pi) written in decimals, not 255 / (2 pi) itself: the two reals differ
// in their last byte. Its eleven digits do not fit one 32-bit integer, so the digits are put
// together exactly from two parts and divided once by 10^9, which gives the nearest real.
SixByteReal RealAngleDivisor() {
  const SixByteReal digits = FromInteger(40584) * FromInteger(1000000) + FromInteger(510489);
  return digits / FromInteger(1000000000);
}

void TrigTablesInit() {
  const SixByteReal scale = FromInteger(kTrigScale);
  const SixByteReal divisor = RealAngleDivisor();
  for (int32_t step = 0; step < 256; ++step) {
    const SineAndCosine turn = SinCos(FromInteger(step) * kPi / FromInteger(128));
    IntCosTable[step] = static_cast<int16_t>(Round(-turn.cosine * scale));
    IntSinTable[step] = static_cast<int16_t>(Round(-turn.sine * scale));
    const SineAndCosine real_turn = SinCos(FromInteger(step) / divisor);
    RealCosTable[step] = real_turn.cosine;
    RealSinTable[step] = real_turn.sine;
  }
  for (uint8_t& byte : TrigArrayA) byte = 0;
  for (uint8_t& byte : TrigArrayB) byte = 0;
}

}  // namespace support
