#include "support/six_byte_real.h"

namespace support {
namespace {

// A real as the arithmetic works on it: value = mantissa * 2^(exponent - 192). The mantissa
// is the 40 significant bits at the top of 64, so that bit 63 is the leading 1 and the low
// 24 bits are clear; the exponent is then the stored exponent byte itself, 1 to 255, and 0
// with a zero mantissa is the value zero. Every result is rounded to the format and kept in
// its range, so a chain of operations on these gives what the same chain on the stored
// bytes gives, without taking the bytes apart and putting them together at every step.
//
// The operations are written for a 386 in real mode as much as for a 64-bit machine: the
// mantissa's two 32-bit halves are what the multiplications and divisions work on, every
// multiplication is made of 32 x 32-bit ones and every division is one of 32 bits.
struct Unpacked {
  uint64_t mantissa = 0;
  int32_t exponent = 0;
  bool negative = false;
};

constexpr int32_t kExponentOffset = 192;
constexpr uint64_t kLeadingBit = uint64_t{1} << 63;
// The lowest of the 40 kept bits, and the half of it that rounding looks at.
constexpr uint32_t kLastPlace = uint32_t{1} << 24;
constexpr uint32_t kHalfPlace = kLastPlace >> 1;
constexpr uint64_t kLargestMantissa = ~uint64_t{kLastPlace - 1};

[[gnu::always_inline]] constexpr Unpacked Unpack(const SixByteReal& value) {
  if (value.bytes[0] == 0) return {};
  const uint32_t high = uint32_t{value.bytes[5]} << 24 | uint32_t{value.bytes[4]} << 16 |
                        uint32_t{value.bytes[3]} << 8 | value.bytes[2];
  return {uint64_t{high | 0x80000000u} << 32 | uint32_t{value.bytes[1]} << 24, value.bytes[0],
          (value.bytes[5] & 0x80) != 0};
}

[[gnu::always_inline]] inline SixByteReal Store(const Unpacked& value) {
  SixByteReal result;
  if (value.exponent == 0) return result;
  result.bytes[0] = static_cast<uint8_t>(value.exponent);
  result.bytes[1] = static_cast<uint8_t>(value.mantissa >> 24);
  const uint32_t high = (static_cast<uint32_t>(value.mantissa >> 32) & 0x7FFFFFFFu) |
                        (value.negative ? 0x80000000u : 0);
  __builtin_memcpy(&result.bytes[2], &high, sizeof high);
  return result;
}

// The exact magnitude mantissa * 2^(exponent - 192), the mantissa's leading bit at the top,
// rounded to the format. Callers pass the value with the bits they cannot hold cut off,
// never rounded up, and keep at least 41 significant bits of it unless it is exact.
// Rounding half away from zero then needs no sticky bit: a cut-off tail can never lift a
// value from below the half up to it.
[[gnu::always_inline]] inline Unpacked Finished(bool negative, int32_t exponent,
                                                uint64_t mantissa) {
  // Below the smallest real, 2^-128, the nearest real is that one from its half, 2^-129,
  // on and zero under it. Judged on the unrounded value: rounding first could lift a value
  // just under the half onto it.
  if (exponent < 1) {
    if (exponent < 0) return {};
    return {kLeadingBit, 1, negative};
  }
  mantissa += kHalfPlace;
  // Only a mantissa of 41 ones carries out of the top; the rounded value is then 2^64.
  if ((mantissa & kLeadingBit) == 0) {
    mantissa = kLeadingBit;
    ++exponent;
  }
  // There is no error path: too large becomes the largest value.
  if (exponent > 0xFF) return {kLargestMantissa, 0xFF, negative};
  return {mantissa & kLargestMantissa, exponent, negative};
}

// As Finished, for a mantissa whose leading bit may lie anywhere, or that is zero. It and Sum
// stay calls where the code around them is inlined: the series and the reduction take them
// rarely or once, and a copy in each would only make the program larger.
[[gnu::noinline]] Unpacked Rounded(bool negative, int32_t exponent, uint64_t mantissa) {
  if (mantissa == 0) return {};
  const int32_t leading_zeros = __builtin_clzll(mantissa);
  return Finished(negative, exponent - leading_zeros, mantissa << leading_zeros);
}

Unpacked Integer(int32_t value) {
  if (value == 0) return {};
  const bool negative = value < 0;
  const uint32_t magnitude = negative ? 0u - static_cast<uint32_t>(value) : value;
  // Every 32-bit integer fits the 40 bits exactly.
  const int32_t leading_zeros = __builtin_clz(magnitude);
  return {uint64_t{magnitude << leading_zeros} << 32, kExponentOffset - 32 - leading_zeros,
          negative};
}

Unpacked Negated(Unpacked value) {
  if (value.exponent != 0) value.negative = !value.negative;
  return value;
}

// left + right, or left - right when `subtract`: the difference is the sum with the right
// operand's sign turned, which needs no copy of it.
[[gnu::noinline]] Unpacked Sum(const Unpacked& left, const Unpacked& right, bool subtract) {
  if (right.exponent == 0) return left;
  if (left.exponent == 0) return {right.mantissa, right.exponent, right.negative != subtract};
  // The larger magnitude goes first; the result has its sign.
  uint64_t larger = left.mantissa;
  uint64_t smaller = right.mantissa;
  int32_t exponent = left.exponent;
  int32_t shift = left.exponent - right.exponent;
  bool negative = left.negative;
  const bool same_signs = left.negative == (right.negative != subtract);
  if (shift < 0 || (shift == 0 && larger < smaller)) {
    larger = right.mantissa;
    smaller = left.mantissa;
    exponent = right.exponent;
    shift = -shift;
    negative = right.negative != subtract;
  }
  const uint64_t aligned = shift < 64 ? smaller >> shift : 0;
  if (same_signs) {
    const uint64_t sum = larger + aligned;
    // The carry out of the top is the sum's leading bit.
    if (sum < aligned) return Finished(negative, exponent + 1, sum >> 1 | kLeadingBit);
    return Finished(negative, exponent, sum);
  }
  // The smaller mantissa loses bits only when shifted past its 24 clear ones. Subtracting
  // the lost bits as one unit keeps the difference truncated, not raised.
  uint64_t difference = larger - aligned;
  if (shift > 24 && (shift >= 64 || aligned << shift != smaller)) --difference;
  // Only operands less than a factor of 2 apart can lose more than the leading bit.
  if ((difference & kLeadingBit) != 0) return Finished(negative, exponent, difference);
  if ((difference & kLeadingBit >> 1) != 0) {
    return Finished(negative, exponent - 1, difference << 1);
  }
  return Rounded(negative, exponent, difference);
}

Unpacked Multiply(const Unpacked& a, const Unpacked& b) {
  if (a.exponent == 0 || b.exponent == 0) return {};
  // Each mantissa is a 32-bit high half and an 8-bit low part; the product's top 64 bits
  // come from four 32 x 32-bit multiplications, the smallest of them 8 x 8 bits.
  const auto a_high = static_cast<uint32_t>(a.mantissa >> 32);
  const auto b_high = static_cast<uint32_t>(b.mantissa >> 32);
  const auto a_low = static_cast<uint32_t>(a.mantissa) >> 24;
  const auto b_low = static_cast<uint32_t>(b.mantissa) >> 24;
  const uint64_t middle = uint64_t{a_high} * b_low + uint64_t{a_low} * b_high;
  uint64_t top = uint64_t{a_high} * b_high + (((middle << 8) + a_low * b_low) >> 16);
  int32_t exponent = a.exponent + b.exponent - (kExponentOffset - 64);
  // The product of two mantissas of [2^63, 2^64) has its leading bit at 127 or 126.
  if ((top & kLeadingBit) == 0) {
    top <<= 1;
    --exponent;
  }
  return Finished(a.negative != b.negative, exponent, top);
}

// The quotient by a positive integer below 256, the same as by that integer as a real. Of
// the dividend's 40 bits, the top 32 go through the processor's division first and then
// the remainder with the last 8 and 16 zero bits: each remainder is below the divisor, so
// the second partial dividend fits 32 bits too. The quotient, dividend / 2^8 / divisor cut
// off, has at least 48 significant bits.
Unpacked DividedBySmall(const Unpacked& dividend, uint32_t divisor) {
  if (dividend.exponent == 0) return {};
  const auto high = static_cast<uint32_t>(dividend.mantissa >> 32);
  const uint32_t first = high / divisor;
  const uint32_t second =
      (high % divisor << 24 | static_cast<uint32_t>(dividend.mantissa) >> 8) / divisor;
  // The quotient is first * 2^24 + second; first is at least 2^31 / 255.
  const int32_t leading_zeros = __builtin_clz(first);
  const uint32_t quotient_high = first << leading_zeros | second >> (24 - leading_zeros);
  const uint32_t quotient_low = second << (8 + leading_zeros);
  return Finished(dividend.negative, dividend.exponent - leading_zeros,
                  uint64_t{quotient_high} << 32 | quotient_low);
}

Unpacked Divide(const Unpacked& dividend, const Unpacked& divisor) {
  const bool negative = dividend.negative != divisor.negative;
  if (divisor.exponent == 0) return {kLargestMantissa, 0xFF, negative};
  if (dividend.exponent == 0) return {};
  // This is long division in 16-bit digits (Knuth's algorithm D): the divisor's 40 bits and
  // 8 zero bits are three digits, the top one with its leading bit set, so a quotient digit
  // estimated from the remainder's top two digits and the divisor's top one is at most 2
  // too large. The remainder stays below the divisor and so fits 64 bits whole, and the
  // quotient, the dividend * 2^48 / divisor cut off, has at least 48 significant bits.
  const uint64_t divisor_digits = divisor.mantissa >> 16;
  const auto divisor_top = static_cast<uint32_t>(divisor_digits >> 32);
  uint64_t remainder = dividend.mantissa >> 16;
  uint64_t quotient = 0;
  if (remainder >= divisor_digits) {
    remainder -= divisor_digits;
    quotient = 1;
  }
  for (int digit = 0; digit < 3; ++digit) {
    remainder <<= 16;
    uint32_t estimate = static_cast<uint32_t>(remainder >> 32) / divisor_top;
    if (estimate > 0xFFFF) estimate = 0xFFFF;
    uint64_t product = divisor_digits * estimate;
    while (product > remainder) {
      --estimate;
      product -= divisor_digits;
    }
    remainder -= product;
    quotient = quotient << 16 | estimate;
  }
  return Rounded(negative, dividend.exponent - divisor.exponent + kExponentOffset - 48, quotient);
}

int32_t Nearest(const Unpacked& value) {
  // -2^31 fits the result, +2^31 does not: beyond them the result saturates.
  const uint64_t limit = value.negative ? 0x80000000u : 0x7FFFFFFFu;
  const uint64_t bits = value.mantissa >> 24;
  // The value is bits * 2^(exponent - 168).
  const int32_t exponent = value.exponent - 168;
  uint64_t magnitude = 0;
  if (exponent >= 0) {
    magnitude = exponent > 23 ? limit : bits << exponent;
  } else if (exponent >= -40) {
    const int32_t shift = -exponent;
    magnitude = (bits + (uint64_t{1} << (shift - 1))) >> shift;
  }
  if (magnitude > limit) magnitude = limit;
  const auto result = static_cast<uint32_t>(magnitude);
  return static_cast<int32_t>(value.negative ? 0u - result : result);
}

constexpr Unpacked kUnpackedOne = Unpack(kOne);

// 1 - value, as Sum gives it, the short way for a value between 0 and 1/2, as every one the
// series subtracts is: the difference then lies between 1/2 and 1, and doubled it is
// 2 - 2 * value with its leading bit at the top.
[[gnu::always_inline]] inline Unpacked OneMinus(Unpacked value) {
  const int32_t shift = kUnpackedOne.exponent - value.exponent;
  if (value.negative || value.exponent == 0 || shift < 2) {
    // The general sum gets copies: the value and the result can then stay in registers on
    // the common path.
    const Unpacked operand = value;
    const Unpacked difference = Sum(kUnpackedOne, operand, true);
    return difference;
  }
  uint64_t aligned = shift < 64 ? value.mantissa >> shift : 0;
  if (shift > 24 && (shift >= 64 || aligned << shift != value.mantissa)) ++aligned;
  return Finished(false, kUnpackedOne.exponent - 1, 0 - (aligned << 1));
}

// 1 - s/(k(k+1)) * (1 - s/((k+2)(k+3)) * (...)) for k = first, first + 2, ..., first + 12:
// sin r / r (first 2) or cos r (first 1) with s = r^2. For |r| <= pi/4 the next term lies
// far below the last place.
// Its steps are inlined: the start-up spends most of its time here. The square comes as a
// copy of its own, which no store of the sum can change.
[[gnu::flatten]] Unpacked Series(Unpacked square, int32_t first) {
  Unpacked sum = kUnpackedOne;
  for (int32_t k = first + 12; k >= first; k -= 2) {
    sum = OneMinus(DividedBySmall(Multiply(square, sum), k * (k + 1)));
  }
  return sum;
}

constexpr Unpacked kTwoOverPi = Unpack({{0x80, 0x4E, 0x6E, 0x83, 0xF9, 0x22}});
// pi/2 in two parts: the high part has 32 significant bits, so its product with up to 255
// quarter turns is exact and subtracting it from the angle loses nothing; the low part
// carries pi/2 on to 72 bits.
constexpr Unpacked kHalfPiHigh = Unpack({{0x81, 0x00, 0xA2, 0xDA, 0x0F, 0x49}});
constexpr Unpacked kHalfPiLow = Unpack({{0x5F, 0x13, 0xD3, 0x08, 0xA3, 0x05}});

// An angle as its nearest whole number of quarter turns and the rest, which lies within an
// eighth of a turn.
struct Reduced {
  int32_t quarters = 0;
  Unpacked rest;
  Unpacked square;
};

[[gnu::flatten]] Reduced Reduce(const SixByteReal& stored_angle) {
  const Unpacked angle = Unpack(stored_angle);
  Reduced result;
  result.quarters = Nearest(Multiply(angle, kTwoOverPi));
  const Unpacked whole = Integer(result.quarters);
  result.rest =
      Sum(Sum(angle, Multiply(whole, kHalfPiHigh), true), Multiply(whole, kHalfPiLow), true);
  result.square = Multiply(result.rest, result.rest);
  return result;
}

// Returns sin(angle + offset quarter turns).
[[gnu::flatten]] SixByteReal SinQuarters(const Reduced& angle, int32_t offset) {
  // Quarter turns 0 and 2 give the sine series, 1 and 3 the cosine's; 2 and 3 turn the sign.
  // Counted without sign, an angle whose quarter turns saturate cannot overflow the sum.
  const uint32_t turn = (static_cast<uint32_t>(angle.quarters) + static_cast<uint32_t>(offset)) & 3;
  const Unpacked series = Series(angle.square, (turn & 1) != 0 ? 1 : 2);
  const Unpacked sine = (turn & 1) != 0 ? series : Multiply(angle.rest, series);
  return Store((turn & 2) != 0 ? Negated(sine) : sine);
}

}  // namespace

bool SixByteReal::operator==(const SixByteReal& other) const {
  if (bytes[0] == 0 || other.bytes[0] == 0) return bytes[0] == other.bytes[0];
  for (int index = 0; index < 6; ++index) {
    if (bytes[index] != other.bytes[index]) return false;
  }
  return true;
}

SixByteReal FromInteger(int32_t value) {
  return Store(Integer(value));
}

SixByteReal operator-(SixByteReal value) {
  return Store(Negated(Unpack(value)));
}

SixByteReal operator+(SixByteReal left, SixByteReal right) {
  return Store(Sum(Unpack(left), Unpack(right), false));
}

SixByteReal operator-(SixByteReal left, SixByteReal right) {
  return Store(Sum(Unpack(left), Unpack(right), true));
}

SixByteReal operator*(SixByteReal left, SixByteReal right) {
  return Store(Multiply(Unpack(left), Unpack(right)));
}

SixByteReal operator/(SixByteReal left, SixByteReal right) {
  const Unpacked divisor = Unpack(right);
  // A positive integer divisor below 256, as most the start-up divides by are, goes through
  // the processor's division: from 1 to 255 its exponent is 129 to 136, and it is an integer
  // when no bit of its mantissa lies below the units.
  const int32_t integer_bits = divisor.exponent - (kExponentOffset - 64);
  if (!divisor.negative && integer_bits >= 1 && integer_bits <= 8 &&
      divisor.mantissa << integer_bits == 0) {
    const auto integer = static_cast<uint32_t>(divisor.mantissa >> (64 - integer_bits));
    return Store(DividedBySmall(Unpack(left), integer));
  }
  return Store(Divide(Unpack(left), divisor));
}

SixByteReal Sin(SixByteReal angle) {
  return SinQuarters(Reduce(angle), 0);
}

SixByteReal Cos(SixByteReal angle) {
  return SinQuarters(Reduce(angle), 1);
}

SineAndCosine SinCos(SixByteReal angle) {
  const Reduced reduced = Reduce(angle);
  return {SinQuarters(reduced, 0), SinQuarters(reduced, 1)};
}

int32_t Round(SixByteReal value) {
  return Nearest(Unpack(value));
}

}  // namespace support
