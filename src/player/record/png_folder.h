// Records display frames as PNG files in a folder: frame-00000.png, frame-00001.png, ...
// The folder is one output: the frames go into a temporary folder beside it, which takes
// its place whole when the recording is complete.
#pragma once

#include <string>

#include "platform/emulated/vga/frame.h"
#include "player/output_file.h"
#include "player/record/recorder.h"

namespace player {

class PngFolder : public FrameWriter {
 public:
  // The target is a kFolder one; throws UsageError when the temporary folder cannot be made.
  explicit PngFolder(const OutputTarget& target);
  // A folder that was not finished goes, with the frames in it.
  ~PngFolder() override;
  PngFolder(const PngFolder&) = delete;
  PngFolder& operator=(const PngFolder&) = delete;

  void Write(const platform::emulated::Frame& frame) override;
  // Puts the frames in place, replacing an earlier recording's; throws ProgramError.
  void Finish() override;
  int FramesWritten() const { return next_number_; }

 private:
  OutputTarget target_;
  std::string temporary_;
  bool finished_ = false;
  int next_number_ = 0;
};

}  // namespace player
