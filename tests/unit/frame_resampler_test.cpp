// The resampler's mean of two display frames, each shown for half the window, held against
// the mean worked out here from the sRGB formulas: exact, pixel for pixel.
#include "presentation/frame_resampler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/emulated/vga/colour_lookup.h"

namespace {

using platform::emulated::Frame;

// The light of an 8-bit sRGB value, rounded to 16 bits.
int Light(int value) {
  const double encoded = value / 255.0;
  const double linear =
      encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
  return static_cast<int>(std::lround(linear * 65535));
}

// The 8-bit sRGB value nearest a light of 16 bits.
int Encoded(int light) {
  const double linear = light / 65535.0;
  const double encoded =
      linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
  return static_cast<int>(std::lround(encoded * 255));
}

// Half of each light, rounded to the nearest 16-bit light, a half upwards; where the sum
// is odd, a truncated mean would be one lower.
int EvenMean(int first, int second) {
  return Encoded((Light(first) + Light(second) + 1) / 2);
}

// Has the resampler mix the two frames, each shown for half the window, and holds every
// pixel of the mix to the even mean of theirs; `what` names the case in a failure. With
// `deferred`, the resampler is given the frames with every line's pixels left to be looked
// up from its layout and colours, as the renderer leaves them.
void ExpectEvenMix(const Frame& first, const Frame& second, const std::string& what,
                   bool deferred = false) {
  // The resampler takes frames by exchange, so it is given copies.
  Frame taken_first = first, taken_second = second;
  if (deferred) {
    for (Frame* frame : {&taken_first, &taken_second}) {
      frame->pixels_deferred.fill(true);
      std::fill(frame->pixels.begin(), frame->pixels.end(), 0xDEADBEEF);
    }
  }
  presentation::FrameResampler resampler(1000);
  resampler.Add(taken_first, 0);
  resampler.Add(taken_second, 500);
  const Frame& mixed = resampler.Blend(1000);
  for (size_t at = 0; at < first.pixels.size(); ++at) {
    for (const int shift : {16, 8, 0}) {
      const int expected =
          EvenMean(first.pixels[at] >> shift & 0xFF, second.pixels[at] >> shift & 0xFF);
      ASSERT_EQ(static_cast<int>(mixed.pixels[at] >> shift & 0xFF), expected)
          << what << "pixel " << at << ", bits from " << shift << ": " << std::hex
          << first.pixels[at] << " and " << second.pixels[at];
    }
  }
}

TEST(FrameResamplerTest, AnEvenMixIsTheRoundedMeanOfTheLight) {
  // Every pair of 8-bit values meets in the red channel somewhere in the picture, and in
  // green and blue other pairs.
  Frame first, second;
  // Each line of the two frames is a drawing of its own.
  first.line_versions.fill(1);
  second.line_versions.fill(2);
  for (size_t at = 0; at < first.pixels.size(); ++at) {
    const uint32_t low = at & 0xFF, high = (at >> 8) & 0xFF;
    first.pixels[at] = low << 16 | high << 8 | ((low * 7) & 0xFF);
    second.pixels[at] = high << 16 | low << 8 | ((high * 3 + low) & 0xFF);
  }
  ExpectEvenMix(first, second, "");
}

// Frames drawn from one layout in colours of their own are mixed colour by colour where
// each line says so, and dot by dot where it does not: both give every pixel the rounded
// mean of the light. Half the lines differ in colour 0 alone, as the bars' lines do. Pixels
// the renderer deferred are looked up where the dots are mixed, and where both frames hold
// one drawing.
TEST(FrameResamplerTest, FramesOfOneLayoutMixTheirColoursAsTheirDots) {
  struct Case {
    const char* what;
    bool in_line_colours;
    bool deferred;
    uint64_t second_layout;  // another layout makes the resampler mix the dots
    uint64_t second_version;
  };
  const Case cases[] = {
      {"by colours, ", true, false, 1, 2},           {"by dots, ", false, false, 1, 2},
      {"by colours, deferred, ", true, true, 1, 2},  {"by dots, deferred, ", true, true, 2, 2},
      {"one drawing, deferred, ", true, true, 1, 1},
  };
  for (const Case& test_case : cases) {
    const bool one_drawing = test_case.second_version == 1;
    Frame first, second;
    first.line_versions.fill(1);
    second.line_versions.fill(test_case.second_version);
    first.layout_versions.fill(1);
    second.layout_versions.fill(test_case.second_layout);
    for (Frame* frame : {&first, &second}) {
      frame->drawn_in_line_colours.fill(test_case.in_line_colours);
    }
    for (int line = 0; line < Frame::kHeight; ++line) {
      for (uint32_t colour = 0; colour < 16; ++colour) {
        const uint32_t value = line * 16 + colour;
        first.line_colours[line][colour] =
            (value & 0xFF) << 16 | (value * 7 & 0xFF) << 8 | (value >> 5 & 0xFF);
        second.line_colours[line][colour] =
            one_drawing || (line % 2 == 0 && colour != 0)
                ? first.line_colours[line][colour]
                : (value * 13 & 0xFF) << 16 | (value >> 3 & 0xFF) << 8 | (value * 5 & 0xFF);
      }
      const size_t start = static_cast<size_t>(line) * Frame::kWidth;
      for (size_t dot = 0; dot < Frame::kWidth; ++dot) {
        first.dot_colours[start + dot] = static_cast<uint8_t>((dot / 9 + line) % 16);
      }
      second.dot_colours = first.dot_colours;
      for (Frame* frame : {&first, &second}) {
        platform::emulated::LookUpColours(&frame->dot_colours[start], frame->line_colours[line],
                                          &frame->pixels[start], Frame::kWidth);
      }
    }
    ExpectEvenMix(first, second, test_case.what, test_case.deferred);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
