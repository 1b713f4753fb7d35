/*
 * Writes display frames straight to a GIF file, each image a full frame with its own palette.
 * Write times a frame by its number and queues it, merging frames that are too short or unchanged,
 * and Put encodes an image once its end is known. Finish settles the last delays, closes the GIF
 * and only then commits the file. The giflib callback and the error paths share file_, whose own
 * failure is reported first.
 */
#include "player/record/gif_recorder.h"

#include <gif_lib.h>

#include <algorithm>
#include <unordered_map>

#include "player/errors.h"

namespace player {

namespace {

using namespace platform::emulated;

constexpr uint64_t kShortestDelay = 2;

// When display frame `number` begins, in hundredths of a second, rounded to the nearest.
constexpr uint64_t Centiseconds(uint64_t number) {
  // Worked out from the frame's number and not by adding up rounded lengths, so errors do not
  // build up. If a frame lasted 1.4 hundredths, frames 0 to 3 would begin at 0, 1, 3 and 4.
  return (2 * number * kDotsPerFrame * 100 + kDotClockHz) / (2 * kDotClockHz);
}

struct IndexedImage {
  std::vector<GifByteType> indices;
  std::vector<GifColorType> palette;
};

constexpr GifColorType Colour(uint32_t pixel) {
  return {static_cast<GifByteType>(pixel >> 16), static_cast<GifByteType>(pixel >> 8),
          static_cast<GifByteType>(pixel)};
}

// Reduces a frame of more than 256 colours (the bars' shades with the text's) to 256 by a
// median cut.
IndexedImage Quantise(const std::vector<uint32_t>& pixels) {
  std::vector<GifByteType> red(pixels.size()), green(pixels.size()), blue(pixels.size());
  for (size_t at = 0; at < pixels.size(); ++at) {
    const GifColorType colour = Colour(pixels[at]);
    red[at] = colour.Red;
    green[at] = colour.Green;
    blue[at] = colour.Blue;
  }
  IndexedImage image{std::vector<GifByteType>(pixels.size()), std::vector<GifColorType>(256)};
  int colours = 256;
  if (GifQuantizeBuffer(Frame::kWidth, Frame::kHeight, &colours, red.data(), green.data(),
                        blue.data(), image.indices.data(), image.palette.data()) != GIF_OK) {
    throw PlayerError("cannot reduce a frame to 256 colours");
  }
  // The quantiser may settle for fewer colours than the 256 offered, and `colours` now holds the
  // true count.
  image.palette.resize(static_cast<size_t>(colours));
  return image;
}

// Returns the frame's own colours when it has at most 256.
IndexedImage Index(const std::vector<uint32_t>& pixels) {
  IndexedImage image{std::vector<GifByteType>(pixels.size()), {}};
  std::unordered_map<uint32_t, GifByteType> indices;
  uint32_t last_pixel = 0;
  GifByteType last_index = 0;
  for (size_t at = 0; at < pixels.size(); ++at) {
    // Runs of one colour skip the map lookup. The first pixel always takes it, as it may equal the
    // initial last_pixel before any index exists.
    if (at == 0 || pixels[at] != last_pixel) {
      last_pixel = pixels[at];
      const auto [entry, added] =
          indices.try_emplace(last_pixel, static_cast<GifByteType>(image.palette.size()));
      if (added) {
        // Tested before adding, so 256 colours are kept exact and the 257th sends the whole frame
        // to Quantise. The index just stored for it, wrapped to 0, is dropped with the map.
        if (image.palette.size() == 256) return Quantise(pixels);
        image.palette.push_back(Colour(last_pixel));
      }
      last_index = entry->second;
    }
    image.indices[at] = last_index;
  }
  return image;
}

}  // namespace

GifRecorder::GifRecorder(const OutputTarget& target) : file_(target) {
  int error = 0;
  // The header calls below already write through this callback, so file_ has to be constructed by
  // now.
  gif_ = EGifOpen(this, &GifRecorder::WriteToFile, &error);
  if (gif_ == nullptr)
    throw PlayerError(std::string("cannot start a GIF: ") + GifErrorString(error));
  // Selects the GIF version that has extensions, before the screen descriptor writes the header.
  EGifSetGifVersion(gif_, true);
  // The GIF plays over and over, as animated pictures are looked at.
  static const GifByteType kApplication[] = "NETSCAPE2.0";
  static const GifByteType kLoopForever[] = {1, 0, 0};
  if (EGifPutScreenDesc(gif_, Frame::kWidth, Frame::kHeight, 8, 0, nullptr) != GIF_OK ||
      EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
      EGifPutExtensionBlock(gif_, 11, kApplication) != GIF_OK ||
      EGifPutExtensionBlock(gif_, sizeof kLoopForever, kLoopForever) != GIF_OK ||
      EGifPutExtensionTrailer(gif_) != GIF_OK) {
    Failed();
  }
}

GifRecorder::~GifRecorder() {
  // Closes a GIF that Finish never closed, while file_ still exists to take the bytes. Nothing is
  // committed here.
  if (gif_ != nullptr) EGifCloseFile(gif_, nullptr);
}

int GifRecorder::WriteToFile(GifFileType* gif, const GifByteType* bytes, int length) {
  auto* recorder = static_cast<GifRecorder*>(gif->UserData);
  const bool written =
      recorder->file_.Write({reinterpret_cast<const char*>(bytes), static_cast<size_t>(length)});
  // Returning 0 tells giflib that the write failed; file_ keeps the reason for Failed and Finish.
  return written ? length : 0;
}

void GifRecorder::Write(const Frame& frame) {
  // The count goes up even for a frame that is merged or repeated, as it is the clock for all
  // later starts.
  const uint64_t start = Centiseconds(frames_++);
  if (!pending_.empty()) {
    Image& last = pending_.back();
    // A frame that comes too soon for an image of its own takes the place of the one
    // before. A frame like the one before only lengthens it.
    if (start - last.start < kShortestDelay) {
      // The image keeps its earlier start, so the time of both frames goes to the newer picture.
      last.pixels = frame.pixels;
      return;
    }
    if (last.pixels == frame.pixels) return;
  }
  pending_.push_back({frame.pixels, start});
  // Two images are held back, because Finish may have to merge the last into the one before.
  if (pending_.size() > 2) {
    Put(pending_.front(), pending_[1].start);
    pending_.pop_front();
  }
}

void GifRecorder::Finish() {
  // The moment the next frame would have begun, which is when the last one ends.
  const uint64_t end = Centiseconds(frames_);
  // If the last image starts at 200 and the end is 201, its pixels replace those of the image
  // before, which then lasts until 201.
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
  // The handle is gone whether or not closing worked, and null keeps the destructor from closing
  // it twice.
  gif_ = nullptr;
  if (closed != GIF_OK) {
    if (file_.HasFailed()) throw file_.Failure();
    throw PlayerError(std::string("cannot finish the GIF: ") + GifErrorString(error));
  }
  // Closing writes the GIF's end, so the file is complete only from here on.
  file_.Commit();
}

void GifRecorder::Put(const Image& image, uint64_t end) {
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;
  // The lower limit matters for a lone image, which has none before it to merge into: a recording
  // ending at 1 still gets a delay of 2.
  control.DelayTime = static_cast<int>(std::max(end - image.start, kShortestDelay));
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType extension[4];
  const size_t extension_length = EGifGCBToExtension(&control, extension);

  IndexedImage indexed = Index(image.pixels);
  // Pads the palette to a power of two, as the format requires: 100 colours become 128. No pixel
  // uses the added entries.
  size_t palette_size = 2;
  while (palette_size < indexed.palette.size()) palette_size *= 2;
  indexed.palette.resize(palette_size);
  ColorMapObject* palette =
      GifMakeMapObject(static_cast<int>(palette_size), indexed.palette.data());
  const bool written =
      palette != nullptr &&
      EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(extension_length),
                       extension) == GIF_OK &&
      EGifPutImageDesc(gif_, 0, 0, Frame::kWidth, Frame::kHeight, false, palette) == GIF_OK &&
      EGifPutLine(gif_, indexed.indices.data(), static_cast<int>(indexed.indices.size())) == GIF_OK;
  // Released on success and failure alike, before Failed throws.
  GifFreeMapObject(palette);
  if (!written) Failed();
}

void GifRecorder::Failed() {
  // The file's failure says more than giflib's, which only knows that a write fell short.
  if (file_.HasFailed()) throw file_.Failure();
  throw PlayerError(std::string("cannot make the GIF: ") + GifErrorString(gif_->Error));
}

}  // namespace player
