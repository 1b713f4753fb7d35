// A recording's display frames resampled to another rate. In a recording each display frame
// shows for exactly one frame of the display, the first from moment 0, and the still of the
// screen as the program left it for one more.
#pragma once

#include <functional>

#include "platform/emulated/vga/frame.h"
#include "presentation/frame_resampler.h"

namespace presentation {

class ResampledRecording {
 public:
  // Gets each output frame and the moment it ends, counted in dots from the first display
  // frame's start.
  using Output =
      std::function<void(const platform::emulated::Frame&, platform::emulated::DotClock)>;

  ResampledRecording(double rate, Output output);

  // Takes the next display frame by exchange (see FrameResampler::Add), and hands on
  // the output frames that end before it does.
  void Add(platform::emulated::Frame& frame);
  // Hands on the rest: when the recording's end is not an output frame's, a last, shorter
  // one ends with it.
  void Finish();
  // The end of the recording so far: the end of the last display frame.
  platform::emulated::DotClock End() const;

 private:
  double rate_;
  Output output_;
  FrameResampler resampler_;
  uint64_t display_frames_ = 0;
  uint64_t output_frames_ = 0;
  platform::emulated::DotClock last_end_ = 0;
};

}  // namespace presentation
