// A recording's display frames resampled to another rate. In a recording each display frame
// shows for exactly one frame of the display, the first from moment 0, and the still of the
// screen as the program left it for one more.
#pragma once

#include <functional>
#include <memory>

#include "platform/emulated/vga/frame.h"
#include "player/record/recorder.h"
#include "presentation/frame_resampler.h"

namespace player {

class ResampledRecording {
 public:
  // Gets each output frame and the moment it ends, counted in dots from the first display
  // frame's start.
  using Output =
      std::function<void(const platform::emulated::Frame&, platform::emulated::DotClock)>;

  ResampledRecording(double rate, Output output);

  // Takes the next display frame by exchange (see presentation::FrameResampler::Add), and hands on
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
  presentation::FrameResampler resampler_;
  uint64_t display_frames_ = 0;
  uint64_t output_frames_ = 0;
  platform::emulated::DotClock last_end_ = 0;
};

// Hands a recorder its frames resampled to a rate of its own.
class ResamplingRecorder : public Recorder {
 public:
  ResamplingRecorder(std::unique_ptr<FrameWriter> recorder, double rate);

  void Take(platform::emulated::Frame& frame) override { recording_.Add(frame); }
  void Finish() override;

 private:
  std::unique_ptr<FrameWriter> recorder_;
  ResampledRecording recording_;
};

}  // namespace player
