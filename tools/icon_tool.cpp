// Build-time tool: cuts the desktop icon, a square of SQUARE pixels at X,Y, out of a frame
// the recorder wrote, and writes it at each SIZE into an icon theme's folders, as
// THEME/SIZExSIZE/apps/NAME.png. The largest is the intro's own picture at the pixel; the
// smaller ones are that square scaled down, each of their pixels the average of the square's
// pixels it covers, so that the thin lines of the text-mode art fade instead of vanishing.
//
//   icon_tool FRAME.png X Y SQUARE THEME NAME SIZE...
#include <pixman.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Pixels as pixman holds them: 0xAARRGGBB words, whatever the byte order of the machine.
using Pixels = std::vector<uint32_t>;

bool ReadSquare(const char* path, int x, int y, int square, Pixels& pixels) {
  png_image frame{};
  frame.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&frame, path)) {
    std::fprintf(stderr, "icon_tool: %s: %s\n", path, frame.message);
    return false;
  }
  frame.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(frame));
  if (!png_image_finish_read(&frame, nullptr, rgb.data(), 0, nullptr)) {
    std::fprintf(stderr, "icon_tool: %s: %s\n", path, frame.message);
    return false;
  }
  if (x < 0 || y < 0 || square <= 0 || x + square > static_cast<int>(frame.width) ||
      y + square > static_cast<int>(frame.height)) {
    std::fprintf(stderr, "icon_tool: the square lies outside the %ux%u frame\n", frame.width,
                 frame.height);
    return false;
  }
  const size_t stride = PNG_IMAGE_ROW_STRIDE(frame);
  pixels.resize(static_cast<size_t>(square) * square);
  for (int row = 0; row < square; ++row) {
    const png_byte* from = rgb.data() + (y + row) * stride + 3 * x;
    for (int column = 0; column < square; ++column, from += 3) {
      pixels[row * square + column] = 0xff000000u | from[0] << 16 | from[1] << 8 | from[2];
    }
  }
  return true;
}

// Scales the square down to `size` with pixman's box filter, the average over each
// destination pixel's area of the source.
Pixels Scaled(Pixels& square_pixels, int square, int size) {
  pixman_image_t* source = pixman_image_create_bits(
      PIXMAN_a8r8g8b8, square, square, square_pixels.data(), square * sizeof(uint32_t));
  const double scale = static_cast<double>(square) / size;
  pixman_transform_t transform;
  pixman_transform_init_scale(&transform, pixman_double_to_fixed(scale),
                              pixman_double_to_fixed(scale));
  pixman_image_set_transform(source, &transform);
  pixman_image_set_repeat(source, PIXMAN_REPEAT_PAD);
  int parameter_count = 0;
  pixman_fixed_t* parameters = pixman_filter_create_separable_convolution(
      &parameter_count, pixman_double_to_fixed(scale), pixman_double_to_fixed(scale),
      PIXMAN_KERNEL_IMPULSE, PIXMAN_KERNEL_IMPULSE, PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX, 4, 4);
  pixman_image_set_filter(source, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, parameters, parameter_count);
  std::free(parameters);

  Pixels pixels(static_cast<size_t>(size) * size);
  pixman_image_t* destination =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, size, size, pixels.data(), size * sizeof(uint32_t));
  pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, destination, 0, 0, 0, 0, 0, 0, size,
                           size);
  pixman_image_unref(destination);
  pixman_image_unref(source);
  return pixels;
}

bool WriteIcon(const Pixels& pixels, int size, const std::filesystem::path& path) {
  std::vector<png_byte> rgb;
  rgb.reserve(pixels.size() * 3);
  for (const uint32_t pixel : pixels) {
    rgb.insert(rgb.end(), {static_cast<png_byte>(pixel >> 16), static_cast<png_byte>(pixel >> 8),
                           static_cast<png_byte>(pixel)});
  }
  std::error_code failure;
  std::filesystem::create_directories(path.parent_path(), failure);
  png_image icon{};
  icon.version = PNG_IMAGE_VERSION;
  icon.width = size;
  icon.height = size;
  icon.format = PNG_FORMAT_RGB;
  if (failure || !png_image_write_to_file(&icon, path.c_str(), 0, rgb.data(), 0, nullptr)) {
    std::fprintf(stderr, "icon_tool: %s: %s\n", path.c_str(),
                 failure ? failure.message().c_str() : icon.message);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 8) {
    std::fprintf(stderr, "usage: icon_tool FRAME.png X Y SQUARE THEME NAME SIZE...\n");
    return 2;
  }
  const int square = std::atoi(argv[4]);
  Pixels square_pixels;
  if (!ReadSquare(argv[1], std::atoi(argv[2]), std::atoi(argv[3]), square, square_pixels)) {
    return 1;
  }
  const std::filesystem::path theme = argv[5];
  const std::string name = argv[6];
  for (int argument = 7; argument < argc; ++argument) {
    const int size = std::atoi(argv[argument]);
    if (size <= 0 || size > square) {
      std::fprintf(stderr, "icon_tool: an icon of %s pixels is not cut from %d\n", argv[argument],
                   square);
      return 1;
    }
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    const Pixels pixels = size == square ? square_pixels : Scaled(square_pixels, square, size);
    if (!WriteIcon(pixels, size, theme / folder / "apps" / (name + ".png"))) return 1;
  }
  return 0;
}
