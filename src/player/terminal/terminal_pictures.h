// What the terminal shows of the display frames: their cells and line colours resampled to
// half the display's rate, the rate at which the main display draws the bars in one frame of
// every two. Each picture is the resampler's for its moment, without pixels, so the bars show
// at the half strength in linear light a VGA monitor gives them, as in the window and the
// recordings, with half the bytes of every frame.
#pragma once

#include <cstdint>

#include "platform/emulated/vga/frame.h"
#include "presentation/frame_resampler.h"

namespace player {

class TerminalPictures {
 public:
  // The terminal's rate: 35.043 pictures a second.
  static double Rate();

  // Takes the next display frame; returns the picture that ends with it, or null where none
  // does (every other frame). The picture stays valid until the next call.
  const platform::emulated::Frame* Add(const platform::emulated::Frame& frame);

 private:
  presentation::FrameResampler resampler_{presentation::ResamplingWindow(Rate())};
  uint64_t pictures_ = 0;
};

}  // namespace player
