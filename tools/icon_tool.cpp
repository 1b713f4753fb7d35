// Build-time tool: cuts the desktop icon, a square of SIZE pixels at X,Y, out of a frame the
// recorder wrote, so the icon is the intro's own picture at the pixel.
//
//   icon_tool FRAME.png X Y SIZE ICON.png
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: icon_tool FRAME.png X Y SIZE ICON.png\n");
    return 2;
  }
  const int x = std::atoi(argv[2]);
  const int y = std::atoi(argv[3]);
  const int size = std::atoi(argv[4]);

  png_image frame{};
  frame.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&frame, argv[1])) {
    std::fprintf(stderr, "icon_tool: %s: %s\n", argv[1], frame.message);
    return 1;
  }
  frame.format = PNG_FORMAT_RGB;
  std::vector<png_byte> pixels(PNG_IMAGE_SIZE(frame));
  if (!png_image_finish_read(&frame, nullptr, pixels.data(), 0, nullptr)) {
    std::fprintf(stderr, "icon_tool: %s: %s\n", argv[1], frame.message);
    return 1;
  }
  if (x < 0 || y < 0 || size <= 0 || x + size > static_cast<int>(frame.width) ||
      y + size > static_cast<int>(frame.height)) {
    std::fprintf(stderr, "icon_tool: the square lies outside the %ux%u frame\n", frame.width,
                 frame.height);
    return 1;
  }

  // The icon is the frame's own rows from the square's corner on, at the frame's stride.
  const int stride = static_cast<int>(PNG_IMAGE_ROW_STRIDE(frame));
  png_image icon{};
  icon.version = PNG_IMAGE_VERSION;
  icon.width = size;
  icon.height = size;
  icon.format = PNG_FORMAT_RGB;
  const png_byte* corner = pixels.data() + static_cast<size_t>(y) * stride + 3 * x;
  if (!png_image_write_to_file(&icon, argv[5], 0, corner, stride, nullptr)) {
    std::fprintf(stderr, "icon_tool: %s: %s\n", argv[5], icon.message);
    return 1;
  }
  return 0;
}
