// Pictures as tests look at them: screenshots and recorded frames, 0xRRGGBB pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct Geometry {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// A picture as 0xRRGGBB pixels, row by row.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;

  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  Picture Cut(const Geometry& area) const;
};

// Reads a PNG file; throws std::runtime_error when it cannot.
Picture ReadPng(const std::string& path);

}  // namespace testing_support
