// The exact value of a six-byte real, for checking results against long double.
#pragma once

#include <cmath>
#include <cstdint>

#include "support/six_byte_real.h"

namespace testing_support {

// (1 + f / 2^39) * 2^(e - 129), negated when the sign bit is set: exact in a long double.
inline long double Value(support::SixByteReal real) {
  if (real.bytes[0] == 0) return 0;
  uint64_t fraction = real.bytes[5] & 0x7F;
  for (int index = 4; index >= 1; --index) fraction = (fraction << 8) | real.bytes[index];
  const long double magnitude =
      std::ldexp(1.0L + std::ldexp(static_cast<long double>(fraction), -39), real.bytes[0] - 129);
  return (real.bytes[5] & 0x80) != 0 ? -magnitude : magnitude;
}

}  // namespace testing_support
