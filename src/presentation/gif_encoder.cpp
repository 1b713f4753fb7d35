/*
 * Turns resampled frames into GIF images, written through giflib to the output. Added frames go
 * into recording_, which calls back into Take; Take drops repeats, merges images that come too
 * soon and holds the last two in pending_, because an image's delay is known only once the next
 * one starts. Put cuts an image down to what differs from canvas_, gives it a palette and writes
 * it. Finish flushes recording_, then pending_, and closes the GIF; gif_ is null from then on, so
 * no frame may be added after it.
 */
#include "presentation/gif_encoder.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <unordered_map>

namespace presentation {

namespace {

using namespace platform::emulated;

constexpr uint64_t kShortestDelay = 2;

// A moment in dots to hundredths of a second, rounded to the nearest.
constexpr uint64_t Centiseconds(DotClock dots) {
  // Adding half the divisor before the division rounds in whole numbers: a moment of 2.5
  // hundredths becomes (5 + 1) / 2 = 3.
  return (2 * dots * 100 + kDotClockHz) / (2 * kDotClockHz);
}

constexpr GifColorType Colour(uint32_t pixel) {
  return {static_cast<GifByteType>(pixel >> 16), static_cast<GifByteType>(pixel >> 8),
          static_cast<GifByteType>(pixel)};
}

// The top byte comes out 0, so a frame's pixel equals its copy on the canvas only if its own top
// byte is 0 too.
constexpr uint32_t Pixel(GifColorType colour) {
  return uint32_t{colour.Red} << 16 | uint32_t{colour.Green} << 8 | colour.Blue;
}

// The part of the picture an image covers.
struct Rectangle {
  int left = 0;
  int top = 0;
  int width = Frame::kWidth;
  int height = Frame::kHeight;
};

// The smallest rectangle that holds every pixel that differs from the canvas; one pixel when
// none does, as an image cannot be empty.
Rectangle Changed(const std::vector<uint32_t>& pixels, const std::vector<uint32_t>& canvas) {
  // Starts inside out, so that the first differing row sets all four edges; `right` still at -1
  // means that nothing differed.
  int left = Frame::kWidth, right = -1, top = Frame::kHeight, bottom = -1;
  for (int y = 0; y < Frame::kHeight; ++y) {
    const uint32_t* row = &pixels[static_cast<size_t>(y) * Frame::kWidth];
    const uint32_t* shown = &canvas[static_cast<size_t>(y) * Frame::kWidth];
    int first = 0;
    while (first < Frame::kWidth && row[first] == shown[first]) ++first;
    if (first == Frame::kWidth) continue;
    // The scan from the right needs no bound, as it stops at `first` at the latest.
    int last = Frame::kWidth - 1;
    while (row[last] == shown[last]) --last;
    left = std::min(left, first);
    right = std::max(right, last);
    top = std::min(top, y);
    bottom = y;
  }
  if (right < 0) return {0, 0, 1, 1};
  return {left, top, right - left + 1, bottom - top + 1};
}

// An image's indices and palette. The changed pixels get the colours, the others the
// transparent index after them.
struct IndexedImage {
  std::vector<GifByteType> indices;
  std::vector<GifColorType> palette;
  int transparent = NO_TRANSPARENT_COLOR;
};

// Gives the changed pixels (those with a true `changed`) the best `colours` colours by a
// median cut.
void Quantise(const std::vector<uint32_t>& pixels, const std::vector<bool>& changed, int colours,
              IndexedImage& image) {
  std::vector<GifByteType> red, green, blue;
  for (size_t at = 0; at < pixels.size(); ++at) {
    if (!changed[at]) continue;
    const GifColorType colour = Colour(pixels[at]);
    red.push_back(colour.Red);
    green.push_back(colour.Green);
    blue.push_back(colour.Blue);
  }
  std::vector<GifByteType> quantised(red.size());
  // giflib gets room for a full table. `colours` is both the limit passed in and the count handed
  // back, and the palette is then cut to that count.
  image.palette.assign(256, {});
  if (GifQuantizeBuffer(static_cast<unsigned>(red.size()), 1, &colours, red.data(), green.data(),
                        blue.data(), quantised.data(), image.palette.data()) != GIF_OK) {
    throw std::runtime_error("cannot reduce a frame to 256 colours");
  }
  image.palette.resize(static_cast<size_t>(colours));
  // `quantised` holds changed pixels only, packed together, so `next` moves on only when one of
  // them is met.
  size_t next = 0;
  for (size_t at = 0; at < pixels.size(); ++at) {
    if (changed[at]) image.indices[at] = quantised[next++];
  }
}

IndexedImage Index(const std::vector<uint32_t>& pixels, const std::vector<bool>& changed,
                   bool with_transparency) {
  // Indices are single bytes, so the transparent one takes a place that a colour could have had.
  const size_t room = with_transparency ? 255 : 256;
  IndexedImage image{std::vector<GifByteType>(pixels.size()), {}};
  std::unordered_map<uint32_t, GifByteType> indices;
  bool too_many = false;
  for (size_t at = 0; at < pixels.size() && !too_many; ++at) {
    if (!changed[at]) continue;
    const auto [entry, added] =
        indices.try_emplace(pixels[at], static_cast<GifByteType>(image.palette.size()));
    if (added) {
      // With room for 255, the 256th distinct colour ends the loop. The indices and palette made
      // so far don't matter then, as Quantise replaces the palette and the index of every changed
      // pixel.
      too_many = image.palette.size() == room;
      image.palette.push_back(Colour(pixels[at]));
    }
    image.indices[at] = entry->second;
  }
  if (too_many) Quantise(pixels, changed, static_cast<int>(room), image);
  if (with_transparency) {
    // The first index after the colours, 255 at most. When nothing changed it is 0, and the image
    // is a single transparent pixel.
    image.transparent = static_cast<int>(image.palette.size());
    image.palette.push_back({});
    for (size_t at = 0; at < pixels.size(); ++at) {
      if (!changed[at]) image.indices[at] = static_cast<GifByteType>(image.transparent);
    }
  }
  return image;
}

}  // namespace

GifEncoder::GifEncoder(Output& output, double rate)
    : output_(output),
      recording_(rate, [this](const Frame& frame, DotClock end) { Take(frame, end); }) {
  int error = 0;
  gif_ = EGifOpen(this, &GifEncoder::WriteToOutput, &error);
  if (gif_ == nullptr)
    throw std::runtime_error(std::string("cannot start a GIF: ") + GifErrorString(error));
  // Extension blocks belong to GIF89a, and the version has to be set before the screen descriptor,
  // since that call writes the file's header.
  EGifSetGifVersion(gif_, true);
  // The GIF plays over and over, as animated pictures are looked at.
  static const GifByteType kApplication[] = "NETSCAPE2.0";
  // Sub-block 1, then a 16-bit loop count, low byte first, where 0 means no end.
  static const GifByteType kLoopForever[] = {1, 0, 0};
  // There is no global palette, as Put gives each image its own.
  if (EGifPutScreenDesc(gif_, Frame::kWidth, Frame::kHeight, 8, 0, nullptr) != GIF_OK ||
      EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
      EGifPutExtensionBlock(gif_, 11, kApplication) != GIF_OK ||
      EGifPutExtensionBlock(gif_, sizeof kLoopForever, kLoopForever) != GIF_OK ||
      EGifPutExtensionTrailer(gif_) != GIF_OK) {
    Failed();
  }
}

GifEncoder::~GifEncoder() {
  // Finish leaves gif_ null, so this closes only a GIF that was not finished. Closing may still
  // write, which is why the output has to be alive here.
  if (gif_ != nullptr) EGifCloseFile(gif_, nullptr);
}

int GifEncoder::WriteToOutput(GifFileType* gif, const GifByteType* bytes, int length) {
  auto* encoder = static_cast<GifEncoder*>(gif->UserData);
  const bool written =
      encoder->output_.Write({reinterpret_cast<const char*>(bytes), static_cast<size_t>(length)});
  // giflib takes any count other than `length` as a failed write, and the call that caused it then
  // returns an error.
  return written ? length : 0;
}

void GifEncoder::Take(const Frame& frame, DotClock end) {
  // Output frames follow one another without gaps, so each starts where the last ended. Both
  // moments are rounded from the recording's start, so rounding errors don't add up.
  const uint64_t start = last_end_;
  last_end_ = Centiseconds(end);
  if (!pending_.empty()) {
    Image& last = pending_.back();
    // A frame that comes too soon for an image of its own takes the place of the one
    // before. A frame like the one before only lengthens it.
    if (start - last.start < kShortestDelay) {
      // Only the pixels change: if the last image started at 10 and this frame starts at 11, the
      // image keeps its start of 10 and no time is lost.
      last.pixels = frame.pixels;
      return;
    }
    if (last.pixels == frame.pixels) return;
  }
  pending_.push_back({frame.pixels, start});
  // An image ends where the next one starts. With images starting at 0, 5 and 10, the third one's
  // arrival writes the first with a delay of 5.
  if (pending_.size() > 2) {
    Put(pending_.front(), pending_[1].start);
    pending_.pop_front();
  }
}

void GifEncoder::Finish() {
  // This may hand Take one more, shorter frame, so last_end_ and pending_ are read only
  // afterwards.
  recording_.Finish();
  const uint64_t end = last_end_;
  // With images starting at 95 and 100 and an end at 101, the last would get 1, so the earlier
  // image takes its pixels and lasts 6.
  if (pending_.size() == 2 && end - pending_.back().start < kShortestDelay) {
    pending_.front().pixels = std::move(pending_.back().pixels);
    pending_.pop_back();
  }
  for (size_t at = 0; at < pending_.size(); ++at) {
    Put(pending_[at], at + 1 < pending_.size() ? pending_[at + 1].start : end);
  }
  pending_.clear();
  int error = 0;
  const int closed = EGifCloseFile(gif_, &error);
  // Cleared before anything can throw, or the destructor would close the same GIF again.
  gif_ = nullptr;
  if (closed != GIF_OK) {
    // The output's own reason comes first; when it has none, this returns and giflib's error is
    // thrown.
    output_.ThrowFailure();
    throw std::runtime_error(std::string("cannot finish the GIF: ") + GifErrorString(error));
  }
}

void GifEncoder::Put(const Image& image, uint64_t end) {
  // An empty canvas marks the first image, which covers the whole frame and needs no transparent
  // index.
  const bool first = canvas_.empty();
  const Rectangle place = first ? Rectangle{} : Changed(image.pixels, canvas_);
  std::vector<uint32_t> pixels;
  std::vector<bool> changed;
  for (int y = place.top; y < place.top + place.height; ++y) {
    for (int x = place.left; x < place.left + place.width; ++x) {
      const size_t at = static_cast<size_t>(y) * Frame::kWidth + x;
      pixels.push_back(image.pixels[at]);
      changed.push_back(first || image.pixels[at] != canvas_[at]);
    }
  }
  IndexedImage indexed = Index(pixels, changed, !first);

  // The canvas takes the colours as the GIF shows them, reduced or not.
  if (first) canvas_.resize(image.pixels.size());
  // Where a colour was reduced, the canvas differs from the true picture, so the next image counts
  // that pixel as changed and draws it again. `next` follows the order in which `pixels` was
  // filled.
  size_t next = 0;
  for (int y = place.top; y < place.top + place.height; ++y) {
    for (int x = place.left; x < place.left + place.width; ++x, ++next) {
      if (changed[next]) {
        canvas_[static_cast<size_t>(y) * Frame::kWidth + x] =
            Pixel(indexed.palette[indexed.indices[next]]);
      }
    }
  }

  GraphicsControlBlock control{};
  // The picture has to stay in place, as the next image's transparent pixels let it show through.
  control.DisposalMode = DISPOSE_DO_NOT;
  control.DelayTime = static_cast<int>(std::max(end - image.start, kShortestDelay));
  control.TransparentColor = indexed.transparent;
  GifByteType extension[4];
  const size_t extension_length = EGifGCBToExtension(&control, extension);

  // A GIF palette's size is a power of two, at least 2: 6 entries are padded to 8. The padding
  // goes at the end, so no index moves.
  size_t palette_size = 2;
  while (palette_size < indexed.palette.size()) palette_size *= 2;
  indexed.palette.resize(palette_size);
  ColorMapObject* palette =
      GifMakeMapObject(static_cast<int>(palette_size), indexed.palette.data());
  // The order matters: the graphics control extension applies to the image that follows it.
  const bool written =
      palette != nullptr &&
      EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(extension_length),
                       extension) == GIF_OK &&
      EGifPutImageDesc(gif_, place.left, place.top, place.width, place.height, false, palette) ==
          GIF_OK &&
      EGifPutLine(gif_, indexed.indices.data(), static_cast<int>(indexed.indices.size())) == GIF_OK;
  // Freed before Failed can throw.
  GifFreeMapObject(palette);
  if (!written) Failed();
}

void GifEncoder::Failed() {
  output_.ThrowFailure();
  throw std::runtime_error(std::string("cannot make the GIF: ") + GifErrorString(gif_->Error));
}

}  // namespace presentation
