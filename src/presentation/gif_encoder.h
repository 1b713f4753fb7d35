// Encodes display frames as an animated GIF. GIF delays count hundredths of a second and
// browsers stretch any under 2 to 10, so the frames are resampled to a rate of at most 50 a
// second. Each image starts at its output frame's moment, rounded to the hundredth, and one that
// would get less than 2 is merged into the image before it: the GIF lasts as long as the intro did.
//
// After the first, an image covers only the rectangle that changed, and what did not change
// in it is transparent, so the unchanged rest of the picture costs next to nothing. Each image
// carries its own palette of the colours that changed, exact for up to 255 of them (one index
// is the transparent one); more get the best 255 by a median cut.
//
// The bytes go to an output of the user's, a file for the recorder and memory for a web
// page, so that both make the same GIF from the same frames.
#pragma once

#include <gif_lib.h>

#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

#include "platform/emulated/vga/frame.h"
#include "presentation/resampled_recording.h"

namespace presentation {

class GifEncoder {
 public:
  // Where the GIF's bytes go, in order.
  class Output {
   public:
    // Returns false when the bytes could not be written.
    virtual bool Write(std::string_view bytes) = 0;
    // Throws the output's own failure, when it has had one, as the reason the GIF failed.
    virtual void ThrowFailure() const {}

   protected:
    ~Output() = default;
  };

  // The rate a GIF takes unless asked for another: 5 hundredths an image. Every image of the
  // fades redraws the whole logo, and at 20 the whole intro takes half the bytes it did when
  // the GIF kept up to 50 display frames a second, while the fades still move by under two
  // of their 63 steps from one image to the next.
  static constexpr double kRate = 20;

  // Writes the GIF's header to `output`, which must outlive the encoder; throws std::runtime_error
  // when it cannot. The rate is at most 50.
  GifEncoder(Output& output, double rate);
  ~GifEncoder();
  GifEncoder(const GifEncoder&) = delete;
  GifEncoder& operator=(const GifEncoder&) = delete;

  // Frames come one per display frame, at the display's rate, taken by exchange (see
  // presentation::FrameResampler::Add).
  void Add(platform::emulated::Frame& frame) { recording_.Add(frame); }
  // Writes the last images and the GIF's end; throws std::runtime_error on a failure.
  void Finish();

 private:
  struct Image {
    std::vector<uint32_t> pixels;
    uint64_t start = 0;  // hundredths of a second
  };

  void Take(const platform::emulated::Frame& frame, platform::emulated::DotClock end);
  void Put(const Image& image, uint64_t end);
  [[noreturn]] void Failed();
  static int WriteToOutput(GifFileType* gif, const unsigned char* bytes, int length);

  Output& output_;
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

}  // namespace presentation
