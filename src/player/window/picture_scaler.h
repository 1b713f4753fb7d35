// Scales the 720x400 picture on the processor, for windows without a graphics processor to
// do it. It scales to the nearest neighbour, so that each scan line stays a solid band, and
// writes only the rows of the scan lines that changed since the last frame written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/emulated/vga/frame.h"
#include "presentation/line_changes.h"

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

class PictureScaler {
 public:
  // Draws the frame into a target of width x height 0x00RRGGBB pixels whose rows lie
  // `stride` pixels apart, and sets `changed` to the spans of rows it wrote. Without `whole`,
  // the target must hold the last frame drawn at this size: only the rows of scan lines whose
  // version differs from that frame's are written.
  void Draw(const platform::emulated::Frame& frame, uint32_t* target, ptrdiff_t stride, int width,
            int height, bool whole, std::vector<presentation::RowSpan>& changed);

 private:
  void Measure(int width, int height);
  void ScaleLine(const uint32_t* source, uint32_t* row) const;

  int width_ = 0;
  int height_ = 0;
  // Target pixels per dot where the width is a whole multiple of the frame's, else 0 and
  // `dot_runs_` holds how many target pixels each dot takes (none for a dot left out when
  // the picture is made smaller).
  int dot_repeat_ = 0;
  std::vector<uint16_t> dot_runs_;
  // The target rows that show each scan line.
  std::vector<presentation::RowSpan> line_rows_;
  // Which scan lines are new since the last frame drawn.
  presentation::LineChanges lines_;
  std::vector<presentation::RowSpan> changed_lines_;
};

}  // namespace player
