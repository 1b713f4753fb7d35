/*
 * Checks the integer and floating-point sine and cosine tables against values worked out with the
 * standard math library, and checks that initialisation zeroes two byte arrays. The fixture runs
 * the initialisation once for the whole suite, and the tests only read the shared tables, so their
 * order does not matter.
 */
#include "support/trig_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numeric>

#include "helpers/six_byte_real_value.h"

namespace {

using support::IntCosTable;
using support::IntSinTable;
using support::RealCosTable;
using support::RealSinTable;

constexpr long double kTruePi = 3.14159265358979323846L;

using testing_support::Value;

class TrigTablesTest : public testing::Test {
 protected:
  // The arrays are filled with FFh before the initialisation, since static storage starts as zero
  // and ArraysAreCleared would pass without any clearing.
  static void SetUpTestSuite() {
    std::fill(std::begin(support::TrigArrayA), std::end(support::TrigArrayA), 0xFF);
    std::fill(std::begin(support::TrigArrayB), std::end(support::TrigArrayB), 0xFF);
    support::TrigTablesInit();
  }
};

TEST_F(TrigTablesTest, DivisorIsTheRealNearestToItsDecimals) {
  EXPECT_EQ(support::RealAngleDivisor(),
            (support::SixByteReal{{0x86, 0xEA, 0xEA, 0x89, 0x56, 0x22}}));
}

TEST_F(TrigTablesTest, IntegerTablesHoldTheCheckValues) {
  const struct {
    int step;
    int cosine;
    int sine;
  } cases[] = {
      {0, -128, 0},  {32, -91, -91}, {64, 0, -128},  {96, 91, -91},  {128, 128, 0},
      {160, 91, 91}, {192, 0, 128},  {224, -91, 91}, {255, -128, 3}, {1, -128, -3},
      {2, -128, -6}, {3, -128, -9},  {4, -127, -13}, {5, -127, -16},
  };
  for (const auto& entry : cases) {
    EXPECT_EQ(IntCosTable[entry.step], entry.cosine) << entry.step;
    EXPECT_EQ(IntSinTable[entry.step], entry.sine) << entry.step;
  }
}

// A turn is 256 steps, so 192 steps on is three quarters of a turn, where the cosine equals the
// sine, and 128 steps on flips the sign. Step 32 is 45 degrees: -128 * 0.7071 = -90.5, which
// rounds to -91.
TEST_F(TrigTablesTest, IntegerTablesAreOneNegatedTurn) {
  for (int step = 0; step < 256; ++step) {
    const long double angle = step * kTruePi / 128;
    EXPECT_EQ(IntCosTable[step], std::lround(-128 * std::cos(angle))) << step;
    EXPECT_EQ(IntSinTable[step], std::lround(-128 * std::sin(angle))) << step;
    EXPECT_EQ(IntSinTable[step], IntCosTable[(step + 192) % 256]) << step;
    EXPECT_EQ(IntCosTable[step], -IntCosTable[(step + 128) % 256]) << step;
  }
  // Each entry cancels the one half a turn away, so a sum other than 0 means uneven rounding.
  EXPECT_EQ(std::accumulate(std::begin(IntCosTable), std::end(IntCosTable), 0), 0);
  EXPECT_EQ(std::accumulate(std::begin(IntSinTable), std::end(IntSinTable), 0), 0);
}

// The real tables turn once over 255 steps of the stored divisor, whose last byte puts
// entry 255 about 9e-11 short of the whole turn.
TEST_F(TrigTablesTest, RealTablesFollowTheStoredDivisor) {
  // The expected angles use the stored divisor, not pi, so its own rounding does not count as a
  // table error.
  const long double divisor = Value(support::RealAngleDivisor());
  for (int step = 0; step < 256; ++step) {
    EXPECT_NEAR(Value(RealCosTable[step]), std::cos(step / divisor), 1e-11L) << step;
    EXPECT_NEAR(Value(RealSinTable[step]), std::sin(step / divisor), 1e-11L) << step;
  }
  EXPECT_NEAR(Value(RealSinTable[0]), 0, 1e-11L);
  EXPECT_NEAR(Value(RealCosTable[0]), 1, 1e-11L);
  EXPECT_NEAR(Value(RealSinTable[64]), 0.99998L, 1e-5L);
  EXPECT_NEAR(Value(RealCosTable[64]), -0.00616L, 1e-5L);
  // Just short of a whole turn the sine is slightly negative; an exact divisor would give about 0
  // and fail here.
  EXPECT_LT(Value(RealSinTable[255]), -8e-11L);
  EXPECT_GT(Value(RealSinTable[255]), -1e-10L);
}

TEST_F(TrigTablesTest, ArraysAreCleared) {
  for (uint8_t byte : support::TrigArrayA) EXPECT_EQ(byte, 0);
  for (uint8_t byte : support::TrigArrayB) EXPECT_EQ(byte, 0);
}

}  // namespace
