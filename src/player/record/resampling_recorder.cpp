/*
 * Passes display frames through a resampler to the recorder it owns.
 */
#include "player/record/resampling_recorder.h"

namespace player {

using namespace platform::emulated;

ResamplingRecorder::ResamplingRecorder(std::unique_ptr<FrameWriter> recorder, double rate)
    : recorder_(std::move(recorder)),
      recording_(rate, [this](const Frame& frame, DotClock) { recorder_->Write(frame); }) {}

void ResamplingRecorder::Finish() {
  // This may still write a last frame, so it comes before the recorder finishes.
  recording_.Finish();
  recorder_->Finish();
}

}  // namespace player
