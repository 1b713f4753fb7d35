// The frames of a DOSBox video capture (ZMBV in AVI), one by one, decoded by ffmpeg.
#pragma once

#include <cstdio>
#include <string>

#include "text_screen.h"

namespace dos_test {

class VideoReader {
 public:
  explicit VideoReader(const std::string& path);
  ~VideoReader();
  VideoReader(const VideoReader&) = delete;
  VideoReader& operator=(const VideoReader&) = delete;

  // Reads the next frame; returns false at the end of the video.
  bool Next(Image& frame);
  // Frames read so far: the index of the next one.
  int FramesRead() const { return frames_read_; }

 private:
  FILE* pipe_ = nullptr;
  int frames_read_ = 0;
};

}  // namespace dos_test
