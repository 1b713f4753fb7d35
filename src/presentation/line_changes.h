// Which scan lines of a frame are new to a picture kept from earlier frames, from the
// versions the renderer gives each drawing of a line.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/emulated/vga/frame.h"

namespace presentation {

// A span of scan lines or of a target's rows, from `first` up to but not including `end`.
struct RowSpan {
  int first = 0;
  int end = 0;
};

class LineChanges {
 public:
  // Sets `changed` to the spans of the frame's scan lines whose versions differ from those
  // taken last (every line with `whole`), and takes the frame's versions.
  void Take(const platform::emulated::Frame& frame, bool whole, std::vector<RowSpan>& changed);

 private:
  std::array<uint64_t, platform::emulated::Frame::kHeight> taken_{};
};

}  // namespace presentation
