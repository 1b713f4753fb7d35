/*
 * Turns display frames into output frames at another rate: each added frame goes to the resampler,
 * then the output frames ending by its end are blended and handed on, and Finish closes any
 * remainder.
 */
#include "player/record/resampled_recording.h"

namespace player {

using namespace platform::emulated;

ResampledRecording::ResampledRecording(double rate, Output output)
    : rate_(rate), output_(std::move(output)), resampler_(presentation::ResamplingWindow(rate)) {}

DotClock ResampledRecording::End() const {
  return display_frames_ * kDotsPerFrame;
}

void ResampledRecording::Add(Frame& frame) {
  // End() is still this frame's start here; counting the frame moves it to its end.
  resampler_.Add(frame, End());
  ++display_frames_;
  for (DotClock end = presentation::OutputFrameEnd(output_frames_, rate_); end <= End();
       end = presentation::OutputFrameEnd(output_frames_, rate_)) {
    output_(resampler_.Blend(end), end);
    last_end_ = end;
    ++output_frames_;
  }
}

void ResampledRecording::Finish() {
  // An empty recording, or one whose last output frame ends here, gets no extra frame.
  if (display_frames_ == 0 || last_end_ == End()) return;
  output_(resampler_.Blend(End()), End());
  last_end_ = End();
  ++output_frames_;
}

ResamplingRecorder::ResamplingRecorder(std::unique_ptr<FrameWriter> recorder, double rate)
    : recorder_(std::move(recorder)),
      recording_(rate, [this](const Frame& frame, DotClock) { recorder_->Write(frame); }) {}

void ResamplingRecorder::Finish() {
  recording_.Finish();
  recorder_->Finish();
}

}  // namespace player
