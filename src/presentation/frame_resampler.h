// Turns the model's display frames, 70.086 a second, into frames for an output of another
// rate: a screen of 60 Hz, a GIF, a video. In the intro's main display the bars are drawn on
// every other display frame, which a VGA monitor shows as steady bars at half brightness.
// Picking the latest display frame at another rate beats against that on/off, so each output
// frame is instead the mean of what the display showed over a window ending at its moment,
// each display frame weighted by how long it showed there.
//
// The window is the shortest whole number of the bars' periods (two display frames) that
// covers one output interval: a window of whole periods holds as much of the bars' "on" as of
// their "off" wherever it starts, so the bars come out at the same strength in every output
// frame. The mean is taken in linear light, as the eye adds up a screen's light, and each
// channel of it is rounded to 16 bits of linear light and then to the nearest 8-bit sRGB
// value.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "platform/emulated/machine/clock.h"
#include "platform/emulated/vga/frame.h"

namespace presentation {

// The rates an output may be resampled to, in frames a second. Each output frame is mixed
// from the display frames of at least 1/rate seconds, which are held until it is made; at the
// lowest rate a recording stays under 256 MiB (bench/run measures it), and the highest is
// well beyond any display's.
constexpr double kLowestResampledRate = 1;
constexpr double kHighestResampledRate = 1000;

// Returns the window for an output of `rate` frames a second, in dots; `rate` is one of the
// rates above.
platform::emulated::DotClock ResamplingWindow(double rate);

// Returns the moment output frame `index` (from 0) of an output of `rate` frames a second
// ends, counted in dots from the start of the first display frame: output frame j shows
// from j / rate to (j + 1) / rate.
platform::emulated::DotClock OutputFrameEnd(uint64_t index, double rate);

class FrameResampler {
 public:
  explicit FrameResampler(platform::emulated::DotClock window);

  // Takes the next display frame, which shows from `shown_from` until the next one's
  // moment; the moments only grow. The frame is taken by exchange, not copied: `frame` is
  // left holding a frame the resampler no longer needs, an earlier one from the same renderer
  // or a new one, for the renderer to draw on in (see Renderer::FrameSink). Its pixels may be
  // deferred (see Renderer::SetPixelsDeferred).
  void Add(platform::emulated::Frame& frame, platform::emulated::DotClock shown_from);

  // Returns the output frame that ends at `end`: the mean of the display over the window
  // before it. Frames shown after `end` play no part, and the part of the window before the
  // first frame is left out. `end` only grows from one call to the next, as display frames
  // that ended a window before it are let go. The cells, cursor and numbers are those of
  // the latest frame in the window; a scan line whose pixels did not change since the last
  // output keeps its version, so a front end redraws only what changed. Needs a frame added
  // first.
  const platform::emulated::Frame& Blend(platform::emulated::DotClock end);

  // For a front end that shows no pixels, the terminal: takes what the next display frame
  // says besides its picture (its cells and line colours, a small copy), and returns the
  // output frame that ends at `end` without a picture, each line's 16 colours mixed as
  // Blend mixes the dots that show them. A resampler is fed frames one way or the other.
  void AddColours(const platform::emulated::Frame& frame, platform::emulated::DotClock shown_from);
  const platform::emulated::Frame& BlendColours(platform::emulated::DotClock end);

  platform::emulated::DotClock Window() const { return window_; }

 private:
  struct Shown {
    std::unique_ptr<platform::emulated::Frame> frame;
    platform::emulated::DotClock from = 0;
  };
  // A display frame with its share of the window, out of 65536. The resampler owns the
  // frame, and fills in pixels that were deferred.
  struct Share {
    platform::emulated::Frame* frame;
    uint32_t weight;
  };
  // What a scan line of the output was last drawn from where it was drawn from one layout
  // in 16 colours: the layout's version (0 for none) and the colours.
  struct LineSource {
    uint64_t layout = 0;
    std::array<uint32_t, 16> colours{};
    bool operator==(const LineSource&) const = default;
  };

  // Lets go the frames before the window that ends at `end`, works out each frame's share of
  // it and takes the newest frame's cells and numbers into the output.
  void TakeShares(platform::emulated::DotClock end);
  // Returns the mix of each of the line's 16 colours over the frames in the window.
  std::array<uint32_t, 16> MixedColours(int line, const std::vector<Share>& shares);
  void MixLine(int line, const std::vector<Share>& shares);
  // Draws the scan line from its layout in the mix of each of its 16 colours, when every
  // frame in the window drew it from one layout in colours of its own; returns false
  // otherwise.
  bool MixLineColours(int line, const std::vector<Share>& shares);
  // Mixes the scan line dot by dot into the output.
  void MixLineDots(int line, const std::vector<Share>& shares);
  // Mixes the scan line from `first` on, whose kCount distinct drawings are in
  // distinct_rows_, into mixed_line_.
  template <size_t kCount>
  void MixRows(const std::vector<Share>& shares, size_t first);
  uint32_t CachedMix(const std::vector<Share>& shares, size_t dot);
  static uint32_t MixDot(const std::vector<Share>& shares, size_t dot);
  // Mixes the colours `colour_of` gives for each frame in the window, each weighed by its
  // share.
  template <typename ColourOf>
  static uint32_t Mix(const std::vector<Share>& shares, ColourOf colour_of);

  // A picture has few colours and the weights hold for the whole output frame, so most
  // mixes were made before: a table of those of this output frame, by the pixels mixed.
  static constexpr size_t kMostCachedShares = 6;
  struct Mixed {
    std::array<uint32_t, kMostCachedShares> pixels{};
    uint32_t mixed = 0;
    uint64_t output = 0;  // the output frame it was made for, counted from 1
  };

  platform::emulated::DotClock window_;
  std::deque<Shown> shown_;
  // Frames let go, kept to be given in exchange for new ones.
  std::vector<std::unique_ptr<platform::emulated::Frame>> spare_;
  std::vector<Share> shares_;
  // Each frame's time in the window being mixed.
  std::vector<platform::emulated::DotClock> times_;
  // The different drawings of the line being mixed among the frames in the window.
  std::vector<const platform::emulated::Frame*> distinct_frames_;
  std::vector<const uint32_t*> distinct_rows_;
  // Its picture is made with the first picture asked for, so that a resampler of colours
  // alone holds none.
  platform::emulated::Frame output_{.pixels = {}, .dot_colours = {}};
  std::array<LineSource, platform::emulated::Frame::kHeight> output_sources_{};
  // The last line of this output mixed from its colours (-1 for none yet), and their mixes.
  int colours_mixed_line_ = -1;
  std::array<uint32_t, 16> colours_mixed_{};
  std::vector<uint32_t> mixed_line_ = std::vector<uint32_t>(platform::emulated::Frame::kWidth);
  // Where a run of one colour starts in any of the frames mixed, along the line being mixed.
  std::array<bool, platform::emulated::Frame::kWidth> run_starts_{};
  uint64_t next_version_ = uint64_t{1} << 63;
  std::vector<Mixed> mixed_ = std::vector<Mixed>(1024);
  uint64_t outputs_ = 0;
};

}  // namespace presentation
