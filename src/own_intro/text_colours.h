// The VGA's own 16 text colours, and the nearest of a palette's colours to one of 24 bits, for
// the formats that give colours as red, green and blue.
#pragma once

#include <array>
#include <cstdint>

#include "own_intro/screen.h"
#include "platform/text_mode_colours.h"

namespace own_intro {

using platform::Expand6To8;

// The 16 text colours as a VGA's mode set leaves them.
constexpr Palette kVgaPalette = [] {
  Palette palette{};
  for (int colour = 0; colour < kTextColours; ++colour) {
    for (int component = 0; component < 3; ++component) {
      palette[colour * 3 + component] =
          platform::TextModeComponent(platform::kTextColourEntries[colour], component);
    }
  }
  return palette;
}();

// Red, green and blue of 8 bits each.
using Rgb = std::array<uint8_t, 3>;

// Text colour `index` of the VGA's as it shows in 8 bits.
constexpr Rgb VgaColour(int index) {
  return {Expand6To8(kVgaPalette[index * 3]), Expand6To8(kVgaPalette[index * 3 + 1]),
          Expand6To8(kVgaPalette[index * 3 + 2])};
}

constexpr int ColourDistance(const Rgb& colour, const Palette& palette, int index) {
  int distance = 0;
  for (int component = 0; component < 3; ++component) {
    const int difference = colour[component] - Expand6To8(palette[index * 3 + component]);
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
