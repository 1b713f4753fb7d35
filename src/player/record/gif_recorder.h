// Records display frames as an animated GIF. GIF delays count hundredths of a second and
// browsers stretch any under 2 to 10, so each image starts on the display frame's own
// time, rounded, and frames that would get less than 2 are merged into the image before
// them: the length is right and the motion as smooth as GIF allows. Each image carries its
// own palette, exact for frames of up to 256 colours.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "platform/emulated/frame.h"
#include "player/output_file.h"
#include "player/record/recorder.h"

struct GifFileType;

namespace player {

class GifRecorder : public Recorder {
 public:
  // Throws UsageError when the file cannot be made.
  explicit GifRecorder(const OutputTarget& target);
  ~GifRecorder() override;
  GifRecorder(const GifRecorder&) = delete;
  GifRecorder& operator=(const GifRecorder&) = delete;

  // Frames come one per display frame, at the display's rate.
  void Write(const platform::emulated::Frame& frame) override;
  // Writes the last images and puts the file in place; throws PlayerError on a write
  // failure (a full disk).
  void Finish() override;

 private:
  struct Image {
    std::vector<uint32_t> pixels;
    uint64_t start = 0;  // hundredths of a second
  };

  void Put(const Image& image, uint64_t end);
  [[noreturn]] void Failed();
  static int WriteToFile(GifFileType* gif, const unsigned char* bytes, int length);

  OutputFile file_;
  GifFileType* gif_ = nullptr;
  uint64_t frames_ = 0;
  // Images whose delay is not yet known; the last two, so the final one can still be
  // merged back if it would come out too short.
  std::deque<Image> pending_;
};

}  // namespace player
