// Records display frames as an animated GIF file (see presentation::GifEncoder for what it
// holds).
#pragma once

#include <string_view>

#include "platform/emulated/vga/frame.h"
#include "player/output_file.h"
#include "player/record/recorder.h"
#include "presentation/gif_encoder.h"

namespace player {

class GifRecorder : public Recorder, presentation::GifEncoder::Output {
 public:
  // Throws UsageError when the file cannot be made. The rate is at most 50.
  GifRecorder(const OutputTarget& target, double rate) : file_(target), encoder_(*this, rate) {}

  void Take(platform::emulated::Frame& frame) override { encoder_.Add(frame); }
  bool TakesDeferredPixels() const override { return true; }
  // Writes the last images and puts the file in place; throws ProgramError on a write
  // failure (a full disk).
  void Finish() override {
    encoder_.Finish();
    file_.Commit();
  }

 private:
  bool Write(std::string_view bytes) override { return file_.Write(bytes); }
  void ThrowFailure() const override {
    if (file_.HasFailed()) throw file_.Failure();
  }

  OutputFile file_;
  presentation::GifEncoder encoder_;
};

}  // namespace player
