/*
 * Writes display frames as numbered PNG files into one folder. The constructor settles the
 * folder's path and prepares it, and each Write then names the next file and hands the frame to
 * WritePng, which throws on failure.
 */
#include "player/png_folder.h"

#include <png.h>

#include <cstdio>
#include <vector>

#include "player/errors.h"
#include "player/output_file.h"

namespace player {

using platform::emulated::Frame;

void WritePng(const std::string& path, const Frame& frame) {
  std::vector<uint8_t> rgb(frame.pixels.size() * 3);
  // Each pixel holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7: 0xFF8000 becomes
  // the bytes FF, 80, 00.
  for (size_t at = 0; at < frame.pixels.size(); ++at) {
    rgb[at * 3] = static_cast<uint8_t>(frame.pixels[at] >> 16);
    rgb[at * 3 + 1] = static_cast<uint8_t>(frame.pixels[at] >> 8);
    rgb[at * 3 + 2] = static_cast<uint8_t>(frame.pixels[at]);
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = Frame::kWidth;
  image.height = Frame::kHeight;
  image.format = PNG_FORMAT_RGB;
  image.flags = PNG_IMAGE_FLAG_FAST;

  OutputFile file(path);
  // A row stride of 0 tells libpng that the rows are packed without gaps.
  if (!png_image_write_to_stdio(&image, file.Stream(), 0, rgb.data(), 0, nullptr)) {
    throw PlayerError("cannot write " + path + ": " + image.message);
  }
  file.Commit();
}

PngFolder::PngFolder(std::string path) : path_(std::move(path)) {
  while (path_.size() > 1 && path_.back() == '/') path_.pop_back();
  PrepareFolder(path_);
}

void PngFolder::Write(const Frame& frame) {
  char name[32];
  std::snprintf(name, sizeof name, "/frame-%05d.png", next_number_);
  WritePng(path_ + name, frame);
  // The number moves on only after a successful write, since WritePng throws otherwise.
  ++next_number_;
}

}  // namespace player
