/*
 * Decodes PNG files through libpng's simplified API into packed pixels, and copies rectangles out
 * of pictures.
 */
#include "helpers/picture.h"

#include <png.h>

#include <stdexcept>

namespace testing_support {

// The area must lie within the picture, as At checks no bounds. In a picture 10 wide, an area at x
// 2, y 1 starts with pixel 12.
Picture Picture::Cut(const Geometry& area) const {
  Picture cut{area.width, area.height, {}};
  for (int y = area.y; y < area.y + area.height; ++y) {
    for (int x = area.x; x < area.x + area.width; ++x) cut.pixels.push_back(At(x, y));
  }
  return cut;
}

Picture ReadPng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    throw std::runtime_error("cannot read " + path);
  }
  // Set only now because reading the header fills in the file's own format; PNG_IMAGE_SIZE and the
  // conversion both go by this field.
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    throw std::runtime_error("cannot read " + path);
  }
  Picture picture{static_cast<int>(image.width), static_cast<int>(image.height), {}};
  picture.pixels.resize(rgb.size() / 3);
  for (size_t at = 0; at < picture.pixels.size(); ++at) {
    picture.pixels[at] = rgb[at * 3] << 16 | rgb[at * 3 + 1] << 8 | rgb[at * 3 + 2];
  }
  return picture;
}

}  // namespace testing_support
