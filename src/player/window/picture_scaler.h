// The 720x400 picture scaled by the processor, for windows without a graphics processor to
// do it: nearest neighbour, so each scan line stays a solid band, and only the rows that
// changed since the last frame written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/emulated/frame.h"

namespace player {

// Where the picture goes in a window: the largest rectangle of the 4:3 shape of a VGA
// monitor, in the middle.
struct Placement {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Placement&) const = default;
};

Placement PlacePicture(int window_width, int window_height);

// Rows first to end (excluded) of a target.
struct RowSpan {
  int first = 0;
  int end = 0;
};

class PictureScaler {
 public:
  // Draws the frame into a target of width x height 0x00RRGGBB pixels whose rows lie
  // `stride` pixels apart, and sets `changed` to the spans of rows it wrote. Without `whole`,
  // the target must hold the last frame drawn at this size: only rows that differ are written.
  void Draw(const platform::emulated::Frame& frame, uint32_t* target, ptrdiff_t stride, int width,
            int height, bool whole, std::vector<RowSpan>& changed);

 private:
  bool DrawRow(const uint32_t* source, uint32_t* row, int width, bool whole) const;

  // The frame's dot for each column of the target.
  std::vector<uint16_t> dots_;
};

}  // namespace player
