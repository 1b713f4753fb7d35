// Records frames as a video through ffmpeg, at the display's own 70.086 Hz or at the rate the
// frames were resampled to. The file appears whole under its name when ffmpeg has made it, or
// not at all.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/emulated/vga/frame.h"
#include "player/output_file.h"
#include "player/record/recorder.h"
#include "player/record/recording_files.h"

namespace player {

class VideoRecorder : public FrameWriter {
 public:
  // Throws ProgramError when ffmpeg cannot be started, UsageError when the file cannot be
  // made.
  // Without a rate, the frames come at the display's.
  VideoRecorder(const OutputTarget& target, VideoFormat format, std::optional<double> rate);
  ~VideoRecorder() override;
  VideoRecorder(const VideoRecorder&) = delete;
  VideoRecorder& operator=(const VideoRecorder&) = delete;

  void Write(const platform::emulated::Frame& frame) override;
  // Waits for ffmpeg to end the file and puts it in place; throws ProgramError if ffmpeg
  // failed (a full disk, a broken encoder).
  void Finish() override;

 private:
  // Ends the run with ffmpeg's own word on what went wrong.
  [[noreturn]] void Failed();
  // Closes ffmpeg's input, reads what it says to its end and waits for it; true when it
  // ended well.
  bool WaitForFfmpeg();
  // Takes what ffmpeg has said so far, without waiting; closes the log at its end.
  void ReadLog();

  std::string path_;
  OutputFile file_;
  // ffmpeg's standard error comes through a pipe, which a full disk cannot cut short, and
  // is read while the frames go out, so that ffmpeg never waits on it.
  int ffmpeg_log_ = -1;
  std::string log_;
  pid_t ffmpeg_ = -1;
  int ffmpeg_input_ = -1;
  int ffmpeg_status_ = 0;
};

}  // namespace player
