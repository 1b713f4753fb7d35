// The dots of a scan line turned into pixels, whole blocks of 16 at once and the rest one by one.
#include "platform/emulated/vga/colour_lookup.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::emulated::LookUpColours;

TEST(ColourLookupTest, EveryDotTakesTheRgbOfItsColourWhateverTheLengthAndStart) {
  std::array<uint32_t, 16> rgb{};
  // All four bytes differ between colours, so a byte taken from the wrong place shows.
  for (uint32_t colour = 0; colour < 16; ++colour)
    rgb[colour] = 0x01020304u * (colour + 1) ^ 0xA5000000u;
  std::vector<uint8_t> colours(760);
  for (size_t at = 0; at < colours.size(); ++at) colours[at] = (at * 7 + at / 16) % 16;
  for (const size_t start : {0, 1, 5, 15}) {
    for (const size_t count : {0, 1, 15, 16, 17, 31, 32, 33, 720}) {
      SCOPED_TRACE(testing::Message() << "from " << start << ", " << count << " dots");
      std::vector<uint32_t> out(count + 2, 0xDEADBEEF);
      LookUpColours(&colours[start], rgb, out.data() + 1, count);
      for (size_t at = 0; at < count; ++at) ASSERT_EQ(out[at + 1], rgb[colours[start + at]]) << at;
      // Nothing outside the run is written.
      EXPECT_EQ(out.front(), 0xDEADBEEF);
      EXPECT_EQ(out.back(), 0xDEADBEEF);
    }
  }
}

}  // namespace
