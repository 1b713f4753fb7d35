// The VGA's own 16 text colours, and the nearest of a palette's colours to one of 24 bits, for
// the formats that give colours as red, green and blue.
#pragma once

#include <array>
#include <cstdint>

#include "own_intro/screen.h"

namespace own_intro {

// The 16 text colours a VGA BIOS sets up for mode 3.
constexpr Palette kVgaPalette = {0,  0,  0,  0,  0,  42, 0,  42, 0,  0,  42, 42, 42, 0,  0,  42,
                                 0,  42, 42, 21, 0,  42, 42, 42, 21, 21, 21, 21, 21, 63, 21, 63,
                                 21, 21, 63, 63, 63, 21, 21, 63, 21, 63, 63, 63, 21, 63, 63, 63};

// Red, green and blue of 8 bits each.
using Rgb = std::array<uint8_t, 3>;

// A 6-bit DAC value as the VGA shows it in 8 bits.
constexpr int ShownComponent(uint8_t dac) {
  return (dac << 2) | (dac >> 4);
}

constexpr int ColourDistance(const Rgb& colour, const Palette& palette, int index) {
  int distance = 0;
  for (int component = 0; component < 3; ++component) {
    const int difference = colour[component] - ShownComponent(palette[index * 3 + component]);
    distance += difference * difference;
  }
  return distance;
}

// The nearest of the first `count` colours of the palette as the VGA shows them: the least
// sum of the squared differences of red, green and blue, the lower colour on a tie.
constexpr int NearestColour(const Rgb& colour, const Palette& palette, int count = kTextColours) {
  int nearest = 0;
  for (int index = 1; index < count; ++index) {
    if (ColourDistance(colour, palette, index) < ColourDistance(colour, palette, nearest)) {
      nearest = index;
    }
  }
  return nearest;
}

}  // namespace own_intro
