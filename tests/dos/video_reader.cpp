#include "video_reader.h"

namespace dos_test {

VideoReader::VideoReader(const std::string& path) {
  // Every frame as DOSBox wrote it, none dropped or repeated for a frame rate.
  const std::string command = "ffmpeg -nostdin -v quiet -i '" + path +
                              "' -map 0:v -f rawvideo -pix_fmt rgb24 -fps_mode passthrough -";
  pipe_ = popen(command.c_str(), "r");
}

VideoReader::~VideoReader() {
  if (pipe_ != nullptr) pclose(pipe_);
}

bool VideoReader::Next(Image& frame) {
  if (pipe_ == nullptr) return false;
  frame.width = kWidth;
  frame.height = kHeight;
  frame.rgb.resize(static_cast<size_t>(kWidth) * kHeight * 3);
  if (fread(frame.rgb.data(), 1, frame.rgb.size(), pipe_) != frame.rgb.size()) return false;
  ++frames_read_;
  return true;
}

}  // namespace dos_test
