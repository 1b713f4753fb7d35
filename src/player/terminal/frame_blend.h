// Display frames coalesced in pairs. In its main display the intro's frame loop takes two
// display frames, drawing the bars in one and none in the other; a screen at 70 Hz shows
// that as bars at half strength, which is what a terminal shows in turn, at 35 Hz and with
// half the bytes.
#pragma once

#include "platform/emulated/frame.h"

namespace player {

class FrameBlender {
 public:
  // Every second frame, the blend of it and the frame before: the cells of the later and
  // each colour of each scan line the mean of the two. Null in between. The pixels are left
  // out: the terminal needs none.
  const platform::emulated::Frame* Add(const platform::emulated::Frame& frame);

 private:
  decltype(platform::emulated::Frame::line_colours) earlier_{};
  bool holding_earlier_ = false;
  platform::emulated::Frame blend_{.pixels = {}};
};

}  // namespace player
