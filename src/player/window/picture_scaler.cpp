#include "player/window/picture_scaler.h"

#include <algorithm>
#include <cstring>

namespace player {

using platform::emulated::Frame;

namespace {

constexpr size_t kLineBytes = Frame::kWidth * sizeof(uint32_t);

// Returns the source pixel under the middle of target pixel `at` of `size`.
int Nearest(int at, int size, int source_size) {
  // This is (at + 1/2) * source_size / size, doubled to stay in integers: with 1440 pixels over
  // 720 dots, pixel 1 gives 2160 / 2880 = 0 and pixel 2 gives 3600 / 2880 = 1.
  return static_cast<int>((2 * static_cast<int64_t>(at) + 1) * source_size / (2 * size));
}

// Returns how many of `size` target pixels lie over each of `source_size` source pixels.
template <typename Run, typename Count>
void CountRuns(int size, int source_size, std::vector<Run>& runs, Count count) {
  runs.assign(source_size, Run{});
  for (int at = 0; at < size; ++at) count(runs[Nearest(at, size, source_size)], at);
}

// Repeats every dot `kRepeat` times side by side, in a loop of fixed shape the compiler turns into
// vector shuffles and stores.
template <int kRepeat>
void RepeatDots(const uint32_t* __restrict source, uint32_t* __restrict row) {
  for (int dot = 0; dot < Frame::kWidth; ++dot) {
    for (int copy = 0; copy < kRepeat; ++copy) row[dot * kRepeat + copy] = source[dot];
  }
}

}  // namespace

Placement PlacePicture(int window_width, int window_height) {
  // A 1920x1080 window gives a width of min(1920, 1440) = 1440, a height of 1080 and a left margin
  // of 240.
  const int width = std::min(window_width, window_height * 4 / 3);
  const int height = std::min(window_height, width * 3 / 4);
  return {(window_width - width) / 2, (window_height - height) / 2, width, height};
}

void PictureScaler::Measure(int width, int height) {
  width_ = width;
  height_ = height;
  dot_repeat_ = width % Frame::kWidth == 0 ? width / Frame::kWidth : 0;
  CountRuns(width, Frame::kWidth, dot_runs_, [](uint16_t& run, int) { ++run; });
  CountRuns(height, Frame::kHeight, line_rows_, [](presentation::RowSpan& rows, int y) {
    if (rows.end == rows.first) rows.first = y;
    rows.end = y + 1;
  });
}

void PictureScaler::ScaleLine(const uint32_t* source, uint32_t* row) const {
  switch (dot_repeat_) {
    case 1:
      std::memcpy(row, source, kLineBytes);
      return;
    case 2:
      RepeatDots<2>(source, row);
      return;
    case 3:
      RepeatDots<3>(source, row);
      return;
    case 4:
      RepeatDots<4>(source, row);
      return;
    // Takes uneven widths and whole multiples above 4 alike, as dot_runs_ is filled for every
    // width.
    default:
      for (int dot = 0; dot < Frame::kWidth; ++dot) {
        row = std::fill_n(row, dot_runs_[dot], source[dot]);
      }
  }
}

void PictureScaler::Draw(const Frame& frame, uint32_t* target, ptrdiff_t stride, int width,
                         int height, bool whole, std::vector<presentation::RowSpan>& changed) {
  if (width != width_ || height != height_) {
    Measure(width, height);
    whole = true;
  }
  lines_.Take(frame, whole, changed_lines_);
  changed.clear();
  for (const presentation::RowSpan lines : changed_lines_) {
    for (int line = lines.first; line < lines.end; ++line) {
      const presentation::RowSpan rows = line_rows_[line];
      if (rows.first == rows.end) continue;
      // Each row is scaled from the scan line, which stays in the cache, rather than copied
      // from the row above, which is read back from the window's memory.
      const uint32_t* source = &frame.pixels[line * Frame::kWidth];
      for (int y = rows.first; y < rows.end; ++y) ScaleLine(source, target + y * stride);
      if (!changed.empty() && changed.back().end == rows.first) {
        changed.back().end = rows.end;
      } else {
        changed.push_back(rows);
      }
    }
  }
}

}  // namespace player
