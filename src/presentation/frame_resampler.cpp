#include "presentation/frame_resampler.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "platform/emulated/vga/colour_lookup.h"

namespace presentation {

using namespace platform::emulated;

namespace {

constexpr DotClock kBarsPeriod = 2 * kDotsPerFrame;
// The weights of one mix add up to this, so that a sum of weighted 16-bit values fits 32 bits.
constexpr uint32_t kWholeWeight = 1 << 16;

double Decoded(double encoded) {
  return encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
}

double Encoded(double linear) {
  return linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
}

// The light of each 8-bit sRGB value, in 16 bits.
const std::array<uint16_t, 256> kLinear = [] {
  std::array<uint16_t, 256> table{};
  for (int value = 0; value < 256; ++value) {
    table[value] = static_cast<uint16_t>(std::lround(Decoded(value / 255.0) * 65535));
  }
  return table;
}();

// The nearest 8-bit sRGB value to each 16-bit light.
const std::vector<uint8_t> kEncoded = [] {
  std::vector<uint8_t> table(65536);
  for (size_t light = 0; light < table.size(); ++light) {
    table[light] = static_cast<uint8_t>(std::lround(Encoded(light / 65535.0) * 255));
  }
  return table;
}();

// What a frame says besides its picture and the drawings of its lines: its time, its text
// and its colours. The output takes them whole from the newest frame in its window; its
// pixels and their versions are made line by line, where they changed.
void CopyAllButPixels(const Frame& from, Frame& to) {
  to.number = from.number;
  to.completed_at = from.completed_at;
  to.cells = from.cells;
  to.line_colours = from.line_colours;
  to.columns = from.columns;
  to.cursor_cell = from.cursor_cell;
  to.blink_enabled = from.blink_enabled;
}

}  // namespace

template <typename ColourOf>
uint32_t FrameResampler::Mix(const std::vector<Share>& shares, ColourOf colour_of) {
  uint32_t mixed = 0;
  for (const int shift : {16, 8, 0}) {
    uint32_t light = 0;
    for (const auto& share : shares) {
      light += share.weight * kLinear[colour_of(*share.frame) >> shift & 0xFF];
    }
    mixed |= uint32_t{kEncoded[(light + kWholeWeight / 2) >> 16]} << shift;
  }
  return mixed;
}

uint32_t FrameResampler::MixDot(const std::vector<Share>& shares, size_t dot) {
  return Mix(shares, [dot](const Frame& frame) { return frame.pixels[dot]; });
}

uint32_t FrameResampler::CachedMix(const std::vector<Share>& shares, size_t dot) {
  if (shares.size() > kMostCachedShares) return MixDot(shares, dot);
  std::array<uint32_t, kMostCachedShares> pixels{};
  uint32_t hash = 0;
  for (size_t at = 0; at < shares.size(); ++at) {
    pixels[at] = shares[at].frame->pixels[dot];
    hash = (hash ^ pixels[at]) * 0x9E3779B1u;
  }
  Mixed& entry = mixed_[(hash >> 22) % mixed_.size()];
  bool found = entry.output == outputs_;
  for (size_t at = 0; found && at < shares.size(); ++at) found = entry.pixels[at] == pixels[at];
  if (!found) {
    entry = {pixels, MixDot(shares, dot), outputs_};
  }
  return entry.mixed;
}

DotClock ResamplingWindow(double rate) {
  const double periods = static_cast<double>(kDotClockHz) / (rate * kBarsPeriod);
  // A rate that is a whole fraction of the bars' own must not get a period too many from
  // the last bit of a division.
  return kBarsPeriod * static_cast<DotClock>(std::max(1.0, std::ceil(periods - 1e-9)));
}

DotClock OutputFrameEnd(uint64_t index, double rate) {
  return static_cast<DotClock>(std::llround(static_cast<double>(index + 1) * kDotClockHz / rate));
}

FrameResampler::FrameResampler(DotClock window) : window_(window) {
  // No drawing of the renderer has this version, so the first output draws every line.
  output_.line_versions.fill(~uint64_t{0});
}

void FrameResampler::Add(Frame& frame, DotClock shown_from) {
  if (spare_.empty()) spare_.push_back(std::make_unique<Frame>());
  shown_.push_back({std::move(spare_.back()), shown_from});
  spare_.pop_back();
  std::swap(*shown_.back().frame, frame);
}

void FrameResampler::AddColours(const Frame& frame, DotClock shown_from) {
  if (spare_.empty())
    spare_.push_back(std::make_unique<Frame>(Frame{.pixels = {}, .dot_colours = {}}));
  shown_.push_back({std::move(spare_.back()), shown_from});
  spare_.pop_back();
  CopyAllButPixels(frame, *shown_.back().frame);
}

const Frame& FrameResampler::Blend(DotClock end) {
  if (output_.pixels.empty()) output_.pixels.resize(Frame::kWidth * Frame::kHeight);
  TakeShares(end);
  colours_mixed_line_ = -1;
  for (int line = 0; line < Frame::kHeight; ++line) MixLine(line, shares_);
  return output_;
}

const Frame& FrameResampler::BlendColours(DotClock end) {
  TakeShares(end);
  colours_mixed_line_ = -1;
  for (int line = 0; line < Frame::kHeight; ++line) {
    output_.line_colours[line] = MixedColours(line, shares_);
  }
  return output_;
}

void FrameResampler::TakeShares(DotClock end) {
  const DotClock start = end > window_ ? end - window_ : 0;
  // Frames that ended before this window are not needed by any later one.
  while (shown_.size() > 1 && shown_[1].from <= start) {
    spare_.push_back(std::move(shown_.front().frame));
    shown_.pop_front();
  }

  // Each frame's time in the window, then as cumulative shares rounded, so that they add up
  // to the whole.
  times_.clear();
  DotClock total = 0;
  size_t latest = 0;
  for (size_t at = 0; at < shown_.size() && shown_[at].from < end; ++at) {
    const DotClock until = at + 1 < shown_.size() ? std::min(shown_[at + 1].from, end) : end;
    const DotClock from = std::max(shown_[at].from, start);
    times_.push_back(until > from ? until - from : 0);
    total += times_.back();
    latest = at;
  }
  shares_.clear();
  if (total == 0) {
    // The window lies wholly before the first frame.
    shares_.push_back({shown_[latest].frame.get(), kWholeWeight});
  } else {
    DotClock so_far = 0;
    uint32_t given = 0;
    for (size_t at = 0; at < times_.size(); ++at) {
      so_far += times_[at];
      const auto upto = static_cast<uint32_t>((so_far * kWholeWeight + total / 2) / total);
      if (upto > given) shares_.push_back({shown_[at].frame.get(), upto - given});
      given = upto;
    }
  }

  const Frame& newest = *shown_[latest].frame;
  CopyAllButPixels(newest, output_);
  ++outputs_;
}

void FrameResampler::MixLine(int line, const std::vector<Share>& shares) {
  const Frame& front = *shares.front().frame;
  const uint64_t version = front.line_versions[line];
  if (std::all_of(shares.begin(), shares.end(), [&](const Share& share) {
        return share.frame->line_versions[line] == version;
      })) {
    // Every frame in the window holds the same drawing of the line.
    if (output_.line_versions[line] == version) return;
    const size_t first = static_cast<size_t>(line) * Frame::kWidth;
    if (front.pixels_deferred[line]) {
      DrawInLineColours(front, line, &output_.pixels[first]);
    } else {
      std::memcpy(&output_.pixels[first], &front.pixels[first], Frame::kWidth * sizeof(uint32_t));
    }
    output_.line_versions[line] = version;
    output_sources_[line] = front.drawn_in_line_colours[line]
                                ? LineSource{front.layout_versions[line], front.line_colours[line]}
                                : LineSource{};
    return;
  }
  if (!MixLineColours(line, shares)) MixLineDots(line, shares);
}

std::array<uint32_t, 16> FrameResampler::MixedColours(int line, const std::vector<Share>& shares) {
  const std::array<uint32_t, 16>& front = shares.front().frame->line_colours[line];
  // Most of a line's colours are those of the line mixed before it in every frame (only the
  // bars' colour changes from line to line), and their mixes are taken from it; of the rest,
  // a colour every frame shows alike needs no mix. One bit a colour says which is which.
  uint32_t new_colours = colours_mixed_line_ >= 0 ? 0 : 0xFFFF;
  uint32_t differing = 0;
  for (const Share& share : shares) {
    const std::array<uint32_t, 16>& colours = share.frame->line_colours[line];
    const std::array<uint32_t, 16>& before =
        share.frame->line_colours[std::max(colours_mixed_line_, 0)];
    for (uint32_t colour = 0; colour < 16; ++colour) {
      new_colours |= uint32_t{colours[colour] != before[colour]} << colour;
      differing |= uint32_t{colours[colour] != front[colour]} << colour;
    }
  }
  std::array<uint32_t, 16> mixed{};
  for (size_t colour = 0; colour < mixed.size(); ++colour) {
    if ((new_colours >> colour & 1) == 0) {
      mixed[colour] = colours_mixed_[colour];
    } else if ((differing >> colour & 1) == 0) {
      mixed[colour] = front[colour];
    } else {
      mixed[colour] =
          Mix(shares, [&](const Frame& frame) { return frame.line_colours[line][colour]; });
    }
  }
  colours_mixed_line_ = line;
  colours_mixed_ = mixed;
  return mixed;
}

bool FrameResampler::MixLineColours(int line, const std::vector<Share>& shares) {
  const Frame& front = *shares.front().frame;
  const uint64_t layout = front.layout_versions[line];
  for (const Share& share : shares) {
    if (!share.frame->drawn_in_line_colours[line] || share.frame->layout_versions[line] != layout) {
      return false;
    }
  }
  // The frames differ only in some of the line's colours (the bars change colour 0 on every
  // scan line), so each dot's mix is the mix of its colour in each frame: 16 mixes draw the
  // line, as the renderer draws it, exactly as mixing its dots one by one would.
  const LineSource source{layout, MixedColours(line, shares)};
  if (output_sources_[line] == source) return true;
  const size_t first = static_cast<size_t>(line) * Frame::kWidth;
  LookUpColours(&front.dot_colours[first], source.colours, &output_.pixels[first], Frame::kWidth);
  output_.line_versions[line] = next_version_++;
  output_sources_[line] = source;
  return true;
}

template <size_t kCount>
void FrameResampler::MixRows(const std::vector<Share>& shares, size_t first) {
  std::array<const uint32_t*, kCount> rows{};
  for (size_t at = 0; at < kCount; ++at) rows[at] = distinct_rows_[at];
  // A scan line is mostly runs of one colour in every frame (a bar's behind the text, the
  // text's own), and along such a run the mix stays the same: it is made only where a run
  // starts in one of the frames.
  run_starts_[0] = true;
  for (size_t dot = 1; dot < Frame::kWidth; ++dot) {
    bool starts = false;
    for (size_t at = 0; at < kCount; ++at) starts |= rows[at][dot] != rows[at][dot - 1];
    run_starts_[dot] = starts;
  }
  // Plain pointers, so that the compiler need not load them again after each store.
  uint32_t* const line = mixed_line_.data();
  const bool* const run_starts = run_starts_.data();
  uint32_t mixed = 0;
  for (size_t dot = 0; dot < Frame::kWidth; ++dot) {
    if (run_starts[dot]) {
      const uint32_t pixel = rows[0][dot];
      bool same = true;
      for (size_t at = 1; at < kCount; ++at) same &= rows[at][dot] == pixel;
      mixed = same ? pixel : CachedMix(shares, first + dot);
    }
    line[dot] = mixed;
  }
}

void FrameResampler::MixLineDots(int line, const std::vector<Share>& shares) {
  const size_t first = static_cast<size_t>(line) * Frame::kWidth;
  // The dots are mixed from every frame's pixels, so those the renderer left to be looked up
  // are looked up now.
  for (const Share& share : shares) FillDeferredPixels(*share.frame, line);
  // Frames that hold the same drawing of this line, or another drawing of the same layout
  // in the same colours (the bars come back every other frame), need only one of them
  // looked at to find where the colours change; the mix still weighs every frame.
  const auto same_pixels = [line](const Frame& one, const Frame& other) {
    return one.line_versions[line] == other.line_versions[line] ||
           (one.drawn_in_line_colours[line] && other.drawn_in_line_colours[line] &&
            one.layout_versions[line] == other.layout_versions[line] &&
            one.line_colours[line] == other.line_colours[line]);
  };
  distinct_frames_.clear();
  distinct_rows_.clear();
  for (const Share& share : shares) {
    if (std::any_of(distinct_frames_.begin(), distinct_frames_.end(),
                    [&](const Frame* other) { return same_pixels(*share.frame, *other); })) {
      continue;
    }
    distinct_frames_.push_back(share.frame);
    distinct_rows_.push_back(&share.frame->pixels[first]);
  }
  switch (distinct_rows_.size()) {
    case 1:
      std::copy_n(distinct_rows_.front(), Frame::kWidth, mixed_line_.begin());
      break;
    case 2:
      MixRows<2>(shares, first);
      break;
    case 3:
      MixRows<3>(shares, first);
      break;
    case 4:
      MixRows<4>(shares, first);
      break;
    case 5:
      MixRows<5>(shares, first);
      break;
    case 6:
      MixRows<6>(shares, first);
      break;
    default:
      for (size_t dot = 0; dot < Frame::kWidth; ++dot)
        mixed_line_[dot] = MixDot(shares, first + dot);
  }
  // Whether a mix of dots changed the line is not known from the versions it was made of.
  uint32_t* const out = &output_.pixels[first];
  if (std::memcmp(out, mixed_line_.data(), Frame::kWidth * sizeof *out) != 0) {
    std::memcpy(out, mixed_line_.data(), Frame::kWidth * sizeof *out);
    output_.line_versions[line] = next_version_++;
    output_sources_[line] = {};
  }
}

}  // namespace presentation
