// The real type of the start-up computations, done in software with integer arithmetic
// only: neither build may use the FPU, and the DOS build has no 64-bit division.
#pragma once

#include <stdint.h>

namespace support {

// The six bytes as stored. Byte 0 is the exponent with a bias of 129, 0 for the value zero;
// bytes 1-5 hold a 39-bit fraction below an implicit leading 1, least significant byte first;
// the top bit of byte 5 is the sign. A constant is written as its bytes: {{0x81, 0, 0, 0, 0, 0}}.
struct SixByteReal {
  uint8_t bytes[6] = {};

  // Exponent byte 0 is the value 0 whatever the other bytes hold: every such zero is equal.
  bool operator==(const SixByteReal& other) const;
};

constexpr SixByteReal kOne = {{0x81, 0x00, 0x00, 0x00, 0x00, 0x00}};
constexpr SixByteReal kPi = {{0x82, 0x21, 0xA2, 0xDA, 0x0F, 0x49}};

// Exact for every 32-bit (and so every 16-bit) integer.
SixByteReal FromInteger(int32_t value);

// Each result is the real nearest to the exact one, halves away from zero.
SixByteReal operator-(SixByteReal value);
SixByteReal operator+(SixByteReal left, SixByteReal right);
SixByteReal operator-(SixByteReal left, SixByteReal right);
SixByteReal operator*(SixByteReal left, SixByteReal right);
SixByteReal operator/(SixByteReal left, SixByteReal right);

SixByteReal Sin(SixByteReal angle);
SixByteReal Cos(SixByteReal angle);

struct SineAndCosine {
  SixByteReal sine;
  SixByteReal cosine;
};

// Sin(angle) and Cos(angle) exactly, with the angle's reduction to a quarter turn done once
// for both.
SineAndCosine SinCos(SixByteReal angle);

// Nearest integer, halves away from zero.
int32_t Round(SixByteReal value);

}  // namespace support
