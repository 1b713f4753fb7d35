// A recorder that takes the display's frames and writes them resampled to a rate of its own.
#pragma once

#include <memory>

#include "platform/emulated/vga/frame.h"
#include "player/record/recorder.h"
#include "presentation/resampled_recording.h"

namespace player {

// Hands a recorder its frames resampled to a rate of its own.
class ResamplingRecorder : public Recorder {
 public:
  ResamplingRecorder(std::unique_ptr<FrameWriter> recorder, double rate);

  void Take(platform::emulated::Frame& frame) override { recording_.Add(frame); }
  bool TakesDeferredPixels() const override { return true; }
  void Finish() override;

 private:
  std::unique_ptr<FrameWriter> recorder_;
  presentation::ResampledRecording recording_;
};

}  // namespace player
