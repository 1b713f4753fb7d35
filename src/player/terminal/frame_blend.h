// Blends display frames in pairs. In its main display the intro's frame loop takes two
// display frames, drawing the bars in one and none in the other. A screen at 70 Hz shows
// that as bars at half strength, and the terminal shows the same, at 35 Hz and with half
// the bytes.
#pragma once

#include "platform/emulated/vga/frame.h"

namespace player {

class FrameBlender {
 public:
  // Returns, at every second frame, the blend of it and the frame before: the cells are the
  // later frame's, and each colour of each scan line is the mean of the two. In between it
  // returns null. The blend has no pixels, because the terminal needs none.
  const platform::emulated::Frame* Add(const platform::emulated::Frame& frame);

 private:
  decltype(platform::emulated::Frame::line_colours) earlier_{};
  bool holding_earlier_ = false;
  platform::emulated::Frame blend_{.pixels = {}};
};

}  // namespace player
