/*
 * Places display frames on a timeline of dots and blends each output frame once the display frames
 * reach its end.
 */
#include "presentation/resampled_recording.h"

namespace presentation {

using namespace platform::emulated;

ResampledRecording::ResampledRecording(double rate, Output output)
    : rate_(rate), output_(std::move(output)), resampler_(ResamplingWindow(rate)) {}

DotClock ResampledRecording::End() const {
  return display_frames_ * kDotsPerFrame;
}

void ResampledRecording::Add(Frame& frame) {
  // End() is still this frame's start here, so the count goes up only afterwards.
  resampler_.Add(frame, End());
  ++display_frames_;
  // One display frame may complete no output frame or several.
  for (DotClock end = OutputFrameEnd(output_frames_, rate_); end <= End();
       end = OutputFrameEnd(output_frames_, rate_)) {
    output_(resampler_.Blend(end), end);
    last_end_ = end;
    ++output_frames_;
  }
}

void ResampledRecording::Finish() {
  if (display_frames_ == 0 || last_end_ == End()) return;
  output_(resampler_.Blend(End()), End());
  last_end_ = End();
  ++output_frames_;
}

}  // namespace presentation
