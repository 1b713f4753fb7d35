#include "player/window/picture_scaler.h"

#include <algorithm>
#include <cstring>

namespace player {

using platform::emulated::Frame;

namespace {

// The source pixel under the middle of target pixel `at` of `size`.
int Nearest(int at, int size, int source_size) {
  return static_cast<int>((2 * static_cast<int64_t>(at) + 1) * source_size / (2 * size));
}

}  // namespace

Placement PlacePicture(int window_width, int window_height) {
  const int width = std::min(window_width, window_height * 4 / 3);
  const int height = std::min(window_height, width * 3 / 4);
  return {(window_width - width) / 2, (window_height - height) / 2, width, height};
}

bool PictureScaler::DrawRow(const uint32_t* source, uint32_t* row, int width, bool whole) const {
  const size_t bytes = width * sizeof *row;
  if (width == Frame::kWidth) {
    if (!whole && std::memcmp(row, source, bytes) == 0) return false;
    std::memcpy(row, source, bytes);
    return true;
  }
  uint32_t difference = 0;
  for (int column = 0; column < width; ++column) {
    const uint32_t pixel = source[dots_[column]];
    difference |= row[column] ^ pixel;
    row[column] = pixel;
  }
  return whole || difference != 0;
}

void PictureScaler::Draw(const Frame& frame, uint32_t* target, ptrdiff_t stride, int width,
                         int height, bool whole, std::vector<RowSpan>& changed) {
  if (dots_.size() != static_cast<size_t>(width)) {
    dots_.resize(width);
    for (int column = 0; column < width; ++column) {
      dots_[column] = static_cast<uint16_t>(Nearest(column, width, Frame::kWidth));
    }
  }
  changed.clear();
  int line_above = -1;
  bool above_changed = false;
  for (int y = 0; y < height; ++y) {
    const int line = Nearest(y, height, Frame::kHeight);
    uint32_t* row = target + y * stride;
    bool row_changed = false;
    if (line == line_above) {
      // The same scan line again: a copy of the row above, which is only new if that is.
      row_changed = whole || above_changed;
      if (row_changed) std::memcpy(row, row - stride, width * sizeof *row);
    } else {
      row_changed = DrawRow(&frame.pixels[line * Frame::kWidth], row, width, whole);
    }
    if (row_changed) {
      if (!changed.empty() && changed.back().end == y) {
        changed.back().end = y + 1;
      } else {
        changed.push_back({y, y + 1});
      }
    }
    line_above = line;
    above_changed = row_changed;
  }
}

}  // namespace player
