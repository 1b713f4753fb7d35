#include "support/six_byte_real.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "helpers/six_byte_real_value.h"

namespace {

using support::FromInteger;
using support::SixByteReal;

using testing_support::Value;

// One unit in the last place of a real of magnitude `value`.
long double LastPlace(long double value) {
  int exponent = 0;
  std::frexp(value, &exponent);
  return std::ldexp(1.0L, exponent - 40);
}

SixByteReal Ratio(int32_t numerator, int32_t denominator) {
  return FromInteger(numerator) / FromInteger(denominator);
}

TEST(SixByteRealTest, IntegersAndConstantsHaveTheirStoredBytes) {
  const struct {
    SixByteReal real;
    SixByteReal bytes;
  } cases[] = {
      {FromInteger(0), {{0, 0, 0, 0, 0, 0}}},
      {FromInteger(1), {{0x81, 0, 0, 0, 0, 0}}},
      {FromInteger(-1), {{0x81, 0, 0, 0, 0, 0x80}}},
      {FromInteger(2), {{0x82, 0, 0, 0, 0, 0}}},
      {FromInteger(3), {{0x82, 0, 0, 0, 0, 0x40}}},
      {FromInteger(255), {{0x88, 0, 0, 0, 0, 0x7F}}},
      {FromInteger(int16_t{-32768}), {{0x90, 0, 0, 0, 0, 0x80}}},
      {FromInteger(INT32_MIN), {{0xA0, 0, 0, 0, 0, 0x80}}},
      {FromInteger(INT32_MAX), {{0x9F, 0, 0xFE, 0xFF, 0xFF, 0x7F}}},
      {Ratio(1, 2), {{0x80, 0, 0, 0, 0, 0}}},
      {support::kOne, {{0x81, 0, 0, 0, 0, 0}}},
      {support::kPi, {{0x82, 0x21, 0xA2, 0xDA, 0x0F, 0x49}}},
  };
  for (const auto& entry : cases) {
    EXPECT_EQ(entry.real, entry.bytes) << static_cast<double>(Value(entry.bytes));
  }
  EXPECT_LE(std::fabs(Value(support::kPi) - 3.14159265358979323846L),
            LastPlace(3.14159265358979323846L) / 2);
}

// Each result must be the nearest real to the exact one; the long double reference is
// itself 24 bits finer than the format, which the small allowance covers.
TEST(SixByteRealTest, ArithmeticRoundsToTheNearest) {
  const SixByteReal operands[] = {
      Ratio(1, 3),     Ratio(-2, 7),        Ratio(22, 7),   Ratio(1000000, 3), Ratio(-1, 1000000),
      Ratio(355, 113), Ratio(INT32_MAX, 9), FromInteger(5), Ratio(-99999, 7),  support::kPi,
  };
  for (const SixByteReal& a : operands) {
    for (const SixByteReal& b : operands) {
      const long double x = Value(a);
      const long double y = Value(b);
      const struct {
        const char* name = nullptr;
        SixByteReal result;
        long double exact = 0;
      } results[] = {
          {"+", a + b, x + y}, {"-", a - b, x - y}, {"*", a * b, x * y}, {"/", a / b, x / y}};
      for (const auto& result : results) {
        const long double error = std::fabs(Value(result.result) - result.exact);
        EXPECT_LE(error, LastPlace(result.exact) * (0.5L + 1e-6L))
            << static_cast<double>(x) << ' ' << result.name << ' ' << static_cast<double>(y);
      }
    }
  }
}

TEST(SixByteRealTest, HalvesRoundAwayFromZeroAndOnlyHalves) {
  const SixByteReal two_to_39 = FromInteger(1 << 30) * FromInteger(512);
  const SixByteReal half = Ratio(1, 2);
  // This operand is a hair more than a half, and its last bit lies far below any guard bit
  // of the larger operand.
  const SixByteReal over_half = half + Ratio(1, 1 << 30);
  const struct {
    SixByteReal result;
    long double expected = 0;
  } cases[] = {
      {two_to_39 + half, 549755813889.0L},
      {-two_to_39 - half, -549755813889.0L},
      {two_to_39 + two_to_39 + FromInteger(1), 1099511627778.0L},
      {two_to_39 + FromInteger(2) - half, 549755813890.0L},
      {FromInteger(1048577) * FromInteger(1048577), 1099513724930.0L},
      {FromInteger(-1048577) * FromInteger(1048577), -1099513724930.0L},
      {two_to_39 + FromInteger(1) - over_half, 549755813888.0L},
      {-two_to_39 - FromInteger(1) + over_half, -549755813888.0L},
  };
  for (const auto& entry : cases) {
    EXPECT_EQ(Value(entry.result), entry.expected) << static_cast<double>(entry.expected);
  }
}

TEST(SixByteRealTest, CancellationGivesZeroWithoutSign) {
  const SixByteReal third = Ratio(1, 3);
  EXPECT_EQ(third - third, SixByteReal{});
  EXPECT_EQ(-third + third, SixByteReal{});
  EXPECT_EQ(-SixByteReal{}, SixByteReal{});
  EXPECT_EQ(FromInteger(0) * third, SixByteReal{});
  EXPECT_EQ(FromInteger(0) / third, SixByteReal{});
}

TEST(SixByteRealTest, OutOfRangeResultsSaturate) {
  const SixByteReal largest = {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}};
  const SixByteReal smallest = {{0x01, 0, 0, 0, 0, 0}};
  EXPECT_EQ(largest * FromInteger(2), largest);
  EXPECT_EQ(largest * FromInteger(-2), -largest);
  EXPECT_EQ(FromInteger(-1) / FromInteger(0), -largest);
  EXPECT_EQ(smallest * FromInteger(2), (SixByteReal{{0x02, 0, 0, 0, 0, 0}}));
}

// Below the smallest real, 2^-128, the nearest real is still the result: 2^-128 from
// 2^-129 on (2^-129 itself being the half), 0 under it.
TEST(SixByteRealTest, UnderflowRoundsToTheNearestOfZeroAndTheSmallest) {
  const SixByteReal smallest = {{0x01, 0, 0, 0, 0, 0}};
  const SixByteReal two_to_minus_64 = {{129 - 64, 0, 0, 0, 0, 0}};
  const SixByteReal two_to_minus_65 = {{129 - 65, 0, 0, 0, 0, 0}};
  const SixByteReal almost_two = {{0x81, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}};      // 2 - 2^-39
  const SixByteReal almost_one = {{0x80, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}};      // 1 - 2^-40
  const SixByteReal just_over_one = {{0x81, 0x01, 0, 0, 0, 0}};               // 1 + 2^-39
  const SixByteReal just_under_one = {{0x80, 0xFE, 0xFF, 0xFF, 0xFF, 0x7F}};  // 1 - 2^-39
  const struct {
    const char* what = nullptr;
    SixByteReal result;
    SixByteReal expected;
  } cases[] = {
      {"2^-64 * 2^-65", two_to_minus_64 * two_to_minus_65, smallest},
      {"-2^-64 * 2^-65", -two_to_minus_64 * two_to_minus_65, -smallest},
      {"(2 - 2^-39) * 2^-65 * 2^-64", almost_two * two_to_minus_65 * two_to_minus_64, smallest},
      {"2^-128 / 2", smallest / FromInteger(2), smallest},
      {"2^-128 / 3", smallest / FromInteger(3), SixByteReal{}},
      {"(1 - 2^-40) * 2^-64 * 2^-65", almost_one * two_to_minus_64 * two_to_minus_65,
       SixByteReal{}},
      // The exact product, (1 - 2^-78) * 2^-129, lies under the half; rounded to 40 bits
      // first it would be the half itself.
      {"(1 + 2^-39) * 2^-64 * (1 - 2^-39) * 2^-65",
       (just_over_one * two_to_minus_64) * (just_under_one * two_to_minus_65), SixByteReal{}},
  };
  for (const auto& entry : cases) {
    EXPECT_EQ(entry.result, entry.expected) << entry.what;
  }
}

// Two reals are equal when every stored byte is, the exponent included, or when both are
// zero; a difference in any one byte, the sign bit alone among them, makes them differ.
TEST(SixByteRealTest, EqualityComparesEveryByte) {
  const SixByteReal third = Ratio(1, 3);
  const struct {
    SixByteReal left;
    SixByteReal right;
    bool equal = false;
  } cases[] = {
      {FromInteger(1), FromInteger(1), true},
      {third, Ratio(2, 6), true},
      {FromInteger(1), FromInteger(2), false},
      {FromInteger(-1), FromInteger(-4), false},
      {third, third * FromInteger(4), false},
      {{{0x81, 0, 0, 0, 0, 0}}, {{0xFF, 0, 0, 0, 0, 0}}, false},
      {{{0x81, 0, 0, 0, 0, 1}}, {{0x81, 0, 0, 0, 0, 0}}, false},
      {{{0x81, 1, 0, 0, 0, 0}}, {{0x81, 0, 0, 0, 0, 0}}, false},
      {FromInteger(3), FromInteger(-3), false},
      {{{0, 1, 2, 3, 4, 5}}, SixByteReal{}, true},
      {{{1, 0, 0, 0, 0, 0}}, SixByteReal{}, false},
  };
  for (const auto& entry : cases) {
    EXPECT_EQ(entry.left == entry.right, entry.equal)
        << static_cast<double>(Value(entry.left))
        << " == " << static_cast<double>(Value(entry.right));
    EXPECT_EQ(entry.right == entry.left, entry.equal);
  }
}

// The nearest real to mantissa * 2^(exponent - 129) for an exact quotient of 40-bit
// mantissas, worked out by integer division: the quotient is taken with one bit more than
// the format keeps, and that bit decides, as an exact half rounds away from zero and anything
// above a half has the bit set too.
SixByteReal ExactQuotient(const SixByteReal& dividend, const SixByteReal& divisor) {
  const auto mantissa = [](const SixByteReal& real) {
    uint64_t bits = (real.bytes[5] & 0x7F) | 0x80;
    for (int index = 4; index >= 1; --index) bits = bits << 8 | real.bytes[index];
    return bits;
  };
  // The dividend's mantissa shifted left by 41 takes 81 bits, more than 64, and not every
  // machine has a wider integer: the division goes in two steps of 20 and 21 bits, each of
  // whose dividends is below 2^61, since the remainder is below the 40-bit divisor.
  const uint64_t divisor_mantissa = mantissa(divisor);
  const uint64_t high = mantissa(dividend) << 20;
  const uint64_t low = high % divisor_mantissa << 21;
  uint64_t quotient = (high / divisor_mantissa) << 21 | low / divisor_mantissa;
  // The mantissas lie in [2^39, 2^40), so the quotient lies in (2^40, 2^42).
  int exponent = dividend.bytes[0] - divisor.bytes[0] + 129;
  if (quotient >> 41 != 0) {
    quotient >>= 1;  // the bit shifted out lies below the deciding one and cannot change it
    ++exponent;
  }
  uint64_t rounded = (quotient >> 1) + (quotient & 1);
  if (rounded >> 40 != 0) {
    rounded >>= 1;
    ++exponent;
  }
  SixByteReal result;
  result.bytes[0] = static_cast<uint8_t>(exponent - 1);
  for (int index = 1; index <= 5; ++index) {
    result.bytes[index] = static_cast<uint8_t>(rounded >> (8 * (index - 1)));
  }
  result.bytes[5] = (result.bytes[5] & 0x7F) | ((dividend.bytes[5] ^ divisor.bytes[5]) & 0x80);
  return result;
}

// Operands with every bit of their mantissas random: a quotient digit estimated too large
// needs the divisor's low digits to matter, which the small ratios above rarely make them.
TEST(SixByteRealTest, DivisionOfFullMantissasIsExact) {
  std::mt19937_64 random(1996);
  int wrong = 0;
  for (int pair = 0; pair < 20000; ++pair) {
    SixByteReal operands[2];
    for (SixByteReal& operand : operands) {
      const uint64_t bits = random();
      operand.bytes[0] = static_cast<uint8_t>(120 + bits % 16);
      for (int index = 1; index <= 5; ++index) {
        operand.bytes[index] = static_cast<uint8_t>(bits >> (8 * index));
      }
    }
    const SixByteReal expected = ExactQuotient(operands[0], operands[1]);
    const SixByteReal quotient = operands[0] / operands[1];
    if (!std::equal(quotient.bytes, quotient.bytes + 6, expected.bytes) && ++wrong <= 5) {
      ADD_FAILURE() << static_cast<double>(Value(operands[0])) << " / "
                    << static_cast<double>(Value(operands[1])) << " gives "
                    << static_cast<double>(Value(quotient)) << ", not "
                    << static_cast<double>(Value(expected));
    }
  }
  EXPECT_EQ(wrong, 0);
}

// Exponent byte 0 is the value 0 whatever the other bytes hold.
TEST(SixByteRealTest, EveryZeroIsZero) {
  const SixByteReal zeros[] = {
      {{0, 0, 0, 0, 0, 0}},
      {{0, 0, 0, 0, 0, 0x80}},
      {{0, 0x12, 0x34, 0x56, 0x78, 0x9A}},
  };
  const SixByteReal third = Ratio(1, 3);
  for (const SixByteReal& zero : zeros) {
    for (const SixByteReal& other : zeros) EXPECT_EQ(zero, other);
    EXPECT_NE(zero, FromInteger(1));
    EXPECT_NE(FromInteger(-1), zero);
    const SixByteReal negated = -zero;
    EXPECT_EQ(negated, SixByteReal{});
    EXPECT_EQ(negated.bytes[5] & 0x80, 0) << "the negated zero keeps a sign";
    EXPECT_EQ(zero + third, third);
    EXPECT_EQ(third - zero, third);
    EXPECT_EQ(zero * third, SixByteReal{});
    EXPECT_EQ(support::Round(zero), 0);
  }
}

TEST(SixByteRealTest, RoundGoesToTheNearestIntegerHalvesAwayFromZero) {
  const SixByteReal just_below_half = (FromInteger(1 << 30) * FromInteger(512) - FromInteger(1)) /
                                      (FromInteger(1 << 20) * FromInteger(1 << 20));
  const struct {
    SixByteReal real;
    int32_t expected = 0;
  } cases[] = {
      {FromInteger(0), 0},
      {Ratio(1, 2), 1},
      {Ratio(-1, 2), -1},
      {Ratio(5, 2), 3},
      {Ratio(-5, 2), -3},
      {Ratio(4999, 10000), 0},
      {just_below_half, 0},
      {-just_below_half, 0},
      {Ratio(82508, 1000), 83},
      {Ratio(-82508, 1000), -83},
      {Ratio(1, 1000000000), 0},
      {FromInteger(-128), -128},
      {FromInteger(INT32_MAX), INT32_MAX},
      {FromInteger(INT32_MIN + 1), INT32_MIN + 1},
      {FromInteger(1 << 30) * FromInteger(4), INT32_MAX},
      {FromInteger(INT32_MAX) + Ratio(1, 2), INT32_MAX},
      {FromInteger(INT32_MIN), INT32_MIN},
      {FromInteger(INT32_MIN + 1) - Ratio(1, 2), INT32_MIN},
      {FromInteger(INT32_MIN) - Ratio(1, 4), INT32_MIN},
      {FromInteger(INT32_MIN) - FromInteger(1), INT32_MIN},
      {FromInteger(INT32_MIN) * FromInteger(4), INT32_MIN},
  };
  for (const auto& entry : cases) {
    EXPECT_EQ(support::Round(entry.real), entry.expected) << static_cast<double>(Value(entry.real));
  }
}

// SinCos, which reduces the angle once for both, must give the very bytes of Sin and Cos.
TEST(SixByteRealTest, SineAndCosineAgreeWithTheTrueValues) {
  EXPECT_EQ(support::Sin(FromInteger(0)), SixByteReal{});
  EXPECT_EQ(support::Cos(FromInteger(0)), support::kOne);
  long double worst = 0;
  const auto check = [&worst](const SixByteReal& angle) {
    const long double x = Value(angle);
    const SixByteReal sine = support::Sin(angle);
    const SixByteReal cosine = support::Cos(angle);
    worst = std::fmax(worst, std::fabs(Value(sine) - std::sin(x)));
    worst = std::fmax(worst, std::fabs(Value(cosine) - std::cos(x)));
    const support::SineAndCosine both = support::SinCos(angle);
    EXPECT_EQ(both.sine, sine) << static_cast<double>(x);
    EXPECT_EQ(both.cosine, cosine) << static_cast<double>(x);
  };
  for (int32_t thousandths = -20000; thousandths <= 20000; thousandths += 7) {
    check(Ratio(thousandths, 1000));
  }
  // These angles lie a hair off the zeros, where the reduction by pi/2 cancels most digits.
  for (int32_t quarters = -8; quarters <= 8; ++quarters) {
    check(FromInteger(quarters) * support::kPi / FromInteger(2));
  }
  // The error stays below three units in the last place of 1.
  EXPECT_LT(worst, std::ldexp(3.0L, -39));
}

}  // namespace
