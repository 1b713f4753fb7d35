#include "support/six_byte_real.h"

namespace support {
namespace {

constexpr int32_t kBias = 129;
constexpr int32_t kFractionBits = 39;

// A real as the arithmetic works on it: value = mantissa * 2^exponent, the mantissa 0 or
// 40 bits wide (bit 39 set). Every result is rounded to the format and kept in its range,
// so a chain of operations on these gives what the same chain on the stored bytes gives,
// without taking the bytes apart and putting them together at every step.
struct Unpacked {
  bool negative = false;
  int32_t exponent = 0;
  uint64_t mantissa = 0;
};

constexpr int32_t kSmallestExponent = 1 - kBias - kFractionBits;
constexpr int32_t kLargestExponent = 0xFF - kBias - kFractionBits;

Unpacked Load(SixByteReal value) {
  Unpacked result;
  if (value.bytes[0] == 0) return result;
  result.negative = (value.bytes[5] & 0x80) != 0;
  result.exponent = value.bytes[0] - kBias - kFractionBits;
  uint32_t low;
  __builtin_memcpy(&low, &value.bytes[1], sizeof low);
  result.mantissa = uint64_t{0x80u | (value.bytes[5] & 0x7Fu)} << 32 | low;
  return result;
}

SixByteReal Store(Unpacked value) {
  if (value.mantissa == 0) return {};
  SixByteReal result;
  result.bytes[0] = static_cast<uint8_t>(value.exponent + kFractionBits + kBias);
  const auto low = static_cast<uint32_t>(value.mantissa);
  __builtin_memcpy(&result.bytes[1], &low, sizeof low);
  result.bytes[5] =
      static_cast<uint8_t>(((value.mantissa >> 32) & 0x7F) | (value.negative ? 0x80 : 0));
  return result;
}

// Callers pass the exact magnitude mantissa * 2^exponent with the bits they cannot hold cut
// off, never rounded up. Rounding half away from zero then needs no sticky bit: a cut-off
// tail can never lift a value from below the half up to it.
Unpacked Rounded(bool negative, int32_t exponent, uint64_t mantissa) {
  if (mantissa == 0) return {};
  const int32_t leading_zeros = __builtin_clzll(mantissa);
  mantissa <<= leading_zeros;
  // From here the value is about (mantissa >> 24) * 2^exponent, 40 bits before rounding.
  exponent += 24 - leading_zeros;
  // Below the smallest real, 2^-128, the nearest real is that one from its half, 2^-129,
  // on and zero under it. Judged on the unrounded value: rounding first could lift a value
  // just under the half onto it.
  if (exponent < kSmallestExponent) {
    if (exponent < kSmallestExponent - 1) return {};
    return {negative, kSmallestExponent, uint64_t{1} << kFractionBits};
  }
  uint64_t kept = mantissa >> 24;
  if ((mantissa & 0x800000) != 0) ++kept;
  if ((kept >> 40) != 0) {
    kept >>= 1;
    ++exponent;
  }
  // There is no error path: too large becomes the largest value.
  if (exponent > kLargestExponent) return {negative, kLargestExponent, (uint64_t{1} << 40) - 1};
  return {negative, exponent, kept};
}

Unpacked Integer(int32_t value) {
  const bool negative = value < 0;
  const uint32_t magnitude = negative ? 0u - static_cast<uint32_t>(value) : value;
  return Rounded(negative, 0, magnitude);
}

Unpacked Negated(Unpacked value) {
  if (value.mantissa != 0) value.negative = !value.negative;
  return value;
}

Unpacked Add(Unpacked left, Unpacked right) {
  if (left.mantissa == 0) return right;
  if (right.mantissa == 0) return left;
  if (left.exponent < right.exponent ||
      (left.exponent == right.exponent && left.mantissa < right.mantissa)) {
    const Unpacked swapped = right;
    right = left;
    left = swapped;
  }
  // There are 22 guard bits below the 40 kept ones, and one spare bit above them for the
  // carry.
  constexpr int32_t kGuardBits = 22;
  const uint64_t larger = left.mantissa << kGuardBits;
  uint64_t smaller = right.mantissa << kGuardBits;
  const int32_t shift = left.exponent - right.exponent;
  bool dropped = false;
  if (shift >= 63) {
    dropped = true;
    smaller = 0;
  } else if (shift > 0) {
    dropped = (smaller & ((uint64_t{1} << shift) - 1)) != 0;
    smaller >>= shift;
  }
  // Subtracting the dropped bits as one unit keeps the difference truncated, not raised.
  const uint64_t sum =
      left.negative == right.negative ? larger + smaller : larger - smaller - (dropped ? 1 : 0);
  return Rounded(left.negative, left.exponent - kGuardBits, sum);
}

Unpacked Multiply(Unpacked a, Unpacked b) {
  if (a.mantissa == 0 || b.mantissa == 0) return {};
  // The 40 x 40-bit product is made of 32-bit limbs, each partial product one 32 x 32
  // multiply.
  const auto a_low = static_cast<uint32_t>(a.mantissa);
  const auto a_high = static_cast<uint32_t>(a.mantissa >> 32);
  const auto b_low = static_cast<uint32_t>(b.mantissa);
  const auto b_high = static_cast<uint32_t>(b.mantissa >> 32);
  const uint64_t low = uint64_t{a_low} * b_low;
  const uint64_t middle = uint64_t{a_low} * b_high + uint64_t{a_high} * b_low + (low >> 32);
  const uint64_t high = uint64_t{a_high} * b_high + (middle >> 32);
  // The 80-bit product is high:middle:low in 16 + 32 + 32 bits; its top 64 bits are kept.
  const uint64_t top = (high << 48) | ((middle & 0xFFFFFFFF) << 16) | ((low & 0xFFFFFFFF) >> 16);
  return Rounded(a.negative != b.negative, a.exponent + b.exponent + 16, top);
}

Unpacked Divide(Unpacked dividend, Unpacked divisor) {
  const bool negative = dividend.negative != divisor.negative;
  if (divisor.mantissa == 0) return {negative, kLargestExponent, (uint64_t{1} << 40) - 1};
  if (dividend.mantissa == 0) return {};
  // A divisor of at most 16 significant bits, as every integer the start-up divides by is,
  // goes digit by digit through the processor's 32-bit division: dividend * 2^32 in 16-bit
  // digits, each remainder below the divisor, so every partial dividend fits 32 bits.
  if ((divisor.mantissa & 0xFFFFFF) == 0) {
    const auto short_divisor = static_cast<uint32_t>(divisor.mantissa >> 24);
    const uint32_t digits[] = {static_cast<uint32_t>(dividend.mantissa >> 32),
                               static_cast<uint32_t>(dividend.mantissa >> 16) & 0xFFFF,
                               static_cast<uint32_t>(dividend.mantissa) & 0xFFFF, 0, 0};
    uint32_t remainder = 0;
    uint64_t quotient = 0;
    for (const uint32_t digit : digits) {
      const uint32_t part = remainder << 16 | digit;
      quotient = quotient << 16 | part / short_divisor;
      remainder = part % short_divisor;
    }
    return Rounded(negative, dividend.exponent - divisor.exponent - 24 - 32, quotient);
  }
  // This is long division, one quotient bit per step: the remainder stays below twice the divisor.
  // Both mantissas have 40 bits, so 42 steps give at least the 41 bits that rounding needs.
  uint64_t remainder = dividend.mantissa;
  uint64_t quotient = 0;
  for (int bit = 0; bit < 42; ++bit) {
    quotient <<= 1;
    if (remainder >= divisor.mantissa) {
      remainder -= divisor.mantissa;
      quotient |= 1;
    }
    remainder <<= 1;
  }
  return Rounded(negative, dividend.exponent - divisor.exponent - 41, quotient);
}

int32_t Nearest(Unpacked value) {
  // -2^31 fits the result, +2^31 does not: beyond them the result saturates.
  const uint64_t limit = value.negative ? 0x80000000u : 0x7FFFFFFFu;
  uint64_t magnitude = 0;
  if (value.exponent >= 0) {
    magnitude = value.exponent > 23 ? limit : value.mantissa << value.exponent;
  } else if (value.exponent >= -40) {
    const int32_t shift = -value.exponent;
    magnitude = (value.mantissa + (uint64_t{1} << (shift - 1))) >> shift;
  }
  if (magnitude > limit) magnitude = limit;
  const auto result = static_cast<uint32_t>(magnitude);
  return static_cast<int32_t>(value.negative ? 0u - result : result);
}

constexpr Unpacked kUnpackedOne = {false, -kFractionBits, uint64_t{1} << kFractionBits};

// 1 - s/(k(k+1)) * (1 - s/((k+2)(k+3)) * (...)) for k = first, first + 2, ..., first + 12:
// sin r / r (first 2) or cos r (first 1) with s = r^2. For |r| <= pi/4 the next term lies
// far below the last place.
Unpacked Series(Unpacked square, int32_t first) {
  Unpacked sum = kUnpackedOne;
  for (int32_t k = first + 12; k >= first; k -= 2) {
    sum = Add(kUnpackedOne, Negated(Divide(Multiply(square, sum), Integer(k * (k + 1)))));
  }
  return sum;
}

constexpr SixByteReal kTwoOverPi = {{0x80, 0x4E, 0x6E, 0x83, 0xF9, 0x22}};
// pi/2 in two parts: the high part has 32 significant bits, so its product with up to 255
// quarter turns is exact and subtracting it from the angle loses nothing; the low part
// carries pi/2 on to 72 bits.
constexpr SixByteReal kHalfPiHigh = {{0x81, 0x00, 0xA2, 0xDA, 0x0F, 0x49}};
constexpr SixByteReal kHalfPiLow = {{0x5F, 0x13, 0xD3, 0x08, 0xA3, 0x05}};

// Returns sin(angle + offset quarter turns).
SixByteReal SinQuarters(SixByteReal stored_angle, int32_t offset) {
  const Unpacked angle = Load(stored_angle);
  const int32_t quarters = Nearest(Multiply(angle, Load(kTwoOverPi)));
  const Unpacked whole = Integer(quarters);
  const Unpacked reduced = Add(Add(angle, Negated(Multiply(whole, Load(kHalfPiHigh)))),
                               Negated(Multiply(whole, Load(kHalfPiLow))));
  const Unpacked square = Multiply(reduced, reduced);
  switch ((quarters + offset) & 3) {
    case 0:
      return Store(Multiply(reduced, Series(square, 2)));
    case 1:
      return Store(Series(square, 1));
    case 2:
      return Store(Negated(Multiply(reduced, Series(square, 2))));
    default:
      return Store(Negated(Series(square, 1)));
  }
}

}  // namespace

bool SixByteReal::operator==(const SixByteReal& other) const {
  if (bytes[0] == 0 || other.bytes[0] == 0) return bytes[0] == other.bytes[0];
  for (int index = 1; index < 6; ++index) {
    if (bytes[index] != other.bytes[index]) return false;
  }
  return true;
}

SixByteReal FromInteger(int32_t value) {
  return Store(Integer(value));
}

SixByteReal operator-(SixByteReal value) {
  return Store(Negated(Load(value)));
}

SixByteReal operator+(SixByteReal left, SixByteReal right) {
  return Store(Add(Load(left), Load(right)));
}

SixByteReal operator-(SixByteReal left, SixByteReal right) {
  return Store(Add(Load(left), Negated(Load(right))));
}

SixByteReal operator*(SixByteReal left, SixByteReal right) {
  return Store(Multiply(Load(left), Load(right)));
}

SixByteReal operator/(SixByteReal left, SixByteReal right) {
  return Store(Divide(Load(left), Load(right)));
}

SixByteReal Sin(SixByteReal angle) {
  return SinQuarters(angle, 0);
}

SixByteReal Cos(SixByteReal angle) {
  return SinQuarters(angle, 1);
}

int32_t Round(SixByteReal value) {
  return Nearest(Load(value));
}

}  // namespace support
