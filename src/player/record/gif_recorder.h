// Records display frames as an animated GIF. GIF delays count hundredths of a second and
// browsers stretch any under 2 to 10, so the frames are resampled to a rate of at most 50 a
// second. Each image starts at its output frame's moment, rounded to the hundredth, and one that would get
// less than 2 is merged into the image before it: the GIF lasts as long as the intro did.
//
// After the first, an image covers only the rectangle that changed, and what did not change
// in it is transparent, so the unchanged rest of the picture costs next to nothing. Each image
// carries its own palette of the colours that changed, exact for up to 255 of them (one index
// is the transparent one); more get the best 255 by a median cut.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include <gif_lib.h>

#include "platform/emulated/frame.h"
#include "player/output_file.h"
#include "player/record/recorder.h"
#include "player/record/resampled_recording.h"

namespace player {

class GifRecorder : public Recorder {
 public:
  // Throws UsageError when the file cannot be made. The rate is at most 50.
  GifRecorder(const OutputTarget& target, double rate);
  ~GifRecorder() override;
  GifRecorder(const GifRecorder&) = delete;
  GifRecorder& operator=(const GifRecorder&) = delete;

  // Frames come one per display frame, at the display's rate.
  void Write(const platform::emulated::Frame& frame) override { recording_.Add(frame); }
  // Writes the last images and puts the file in place; throws PlayerError on a write
  // failure (a full disk).
  void Finish() override;

 private:
  struct Image {
    std::vector<uint32_t> pixels;
    uint64_t start = 0;  // hundredths of a second
  };

  void Take(const platform::emulated::Frame& frame, platform::emulated::DotClock end);
  void Put(const Image& image, uint64_t end);
  [[noreturn]] void Failed();
  static int WriteToFile(GifFileType* gif, const unsigned char* bytes, int length);

  OutputFile file_;
  GifFileType* gif_ = nullptr;
  ResampledRecording recording_;
  // When the last output frame ended, in hundredths of a second.
  uint64_t last_end_ = 0;
  // Images whose delay is not yet known; the last two, so the final one can still be
  // merged back if it would come out too short.
  std::deque<Image> pending_;
  // The picture as the images so far show it.
  std::vector<uint32_t> canvas_;
};

}  // namespace player
