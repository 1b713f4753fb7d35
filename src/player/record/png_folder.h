// Records display frames as PNG files in a folder: frame-00000.png, frame-00001.png, ...
#pragma once

#include <cstdint>
#include <string>

#include "platform/emulated/frame.h"
#include "player/record/recorder.h"

namespace player {

class PngFolder : public Recorder {
 public:
  // Throws UsageError when the folder cannot be made or written.
  explicit PngFolder(std::string path);

  // Each file appears whole under its name, or not at all.
  void Write(const platform::emulated::Frame& frame) override;
  // Every frame is a file of its own, in place as soon as it is written: nothing is left to do.
  void Finish() override {}
  int FramesWritten() const { return next_number_; }

 private:
  std::string path_;
  int next_number_ = 0;
};

// Writes one 720x400 frame as a PNG file, whole or not at all.
void WritePng(const std::string& path, const platform::emulated::Frame& frame);

}  // namespace player
