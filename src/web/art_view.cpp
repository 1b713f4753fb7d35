// A view of a whole screen of art for the studio, every row of it and not only the 25 the
// intro shows, so that one can see where those rows fall in art taller than the screen. The
// cells are drawn as the VGA draws text, eight dots to a character: in the art's own font
// and colours where it brings them, else in the ROM font of the model's BIOS and the VGA's
// own colours. The page's script (own_intro.js) calls the functions below.
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "own_intro/art_file.h"
#include "own_intro/text_colours.h"
#include "platform/emulated/machine/machine.h"

namespace {

constexpr int kDotsPerCharacter = 8;

// The view is made smaller, by whole factors, until it holds at most this many pixels and
// lines, which a canvas of any browser takes.
constexpr int64_t kLargestViewPixels = int64_t{1} << 22;
constexpr int kLargestViewLines = 16384;

struct View {
  int rows = 0;
  int width = 0;
  int height = 0;
  // Red, green, blue and alpha of each pixel, row by row.
  std::vector<uint8_t> pixels;
};
View view;

// Red, green and blue added up over the dots a pixel of the view covers.
using ColourSum = std::array<int, 3>;

// The art drawn at full size, a dot a pixel, as colour indices.
std::vector<uint8_t> DrawCells(const own_intro::Art& art, const own_intro::Font& font) {
  const int width = art.columns * kDotsPerCharacter;
  std::vector<uint8_t> dots(static_cast<size_t>(width) * art.Rows() * own_intro::kGlyphHeight);
  for (int row = 0; row < art.Rows(); ++row) {
    for (int column = 0; column < art.columns; ++column) {
      const own_intro::Cell cell = art.cells[static_cast<size_t>(row) * art.columns + column];
      const uint8_t foreground = cell.attribute & 0x0F;
      // Without iCE colours, bit 7 blinks the character, which a still view shows lit.
      const uint8_t background = (cell.attribute >> 4) & (art.ice_colours ? 0x0F : 0x07);
      for (int line = 0; line < own_intro::kGlyphHeight; ++line) {
        const uint8_t glyph = font[cell.character * own_intro::kGlyphHeight + line];
        uint8_t* out = &dots[(static_cast<size_t>(row) * own_intro::kGlyphHeight + line) * width +
                             static_cast<size_t>(column) * kDotsPerCharacter];
        for (int dot = 0; dot < kDotsPerCharacter; ++dot) {
          out[dot] = (glyph & (0x80 >> dot)) != 0 ? foreground : background;
        }
      }
    }
  }
  return dots;
}

// The ROM font the model's BIOS puts into the character generator for the text mode.
own_intro::Font RomFont() {
  const platform::emulated::Machine machine;
  own_intro::Font font;
  for (int character = 0; character < 256; ++character) {
    for (int line = 0; line < own_intro::kGlyphHeight; ++line) {
      font[character * own_intro::kGlyphHeight + line] = machine.Characters().GlyphLine(
          static_cast<uint8_t>(character), static_cast<uint32_t>(line));
    }
  }
  return font;
}

}  // namespace

extern "C" {

// Draws the view of the art in the file at `art_path`, `width` cells wide for a BIN without a
// SAUCE width (0 for the reader's own); returns its rows, or 0 when the file cannot be read
// as art (the studio says why from its own make).
EMSCRIPTEN_KEEPALIVE int flumox_art_view(const char* art_path, int width) {
  view = {};
  own_intro::Art art;
  try {
    art = own_intro::ReadArtFile(art_path, 0, width);
  } catch (const std::exception&) {
    return 0;
  }
  if (art.Rows() == 0) return 0;
  const own_intro::Font font = art.font ? *art.font : RomFont();
  const own_intro::Palette& palette = art.palette ? *art.palette : own_intro::kVgaPalette;
  const int full_width = art.columns * kDotsPerCharacter;
  const int full_height = art.Rows() * own_intro::kGlyphHeight;
  int scale = 1;
  while (int64_t{full_width / scale} * (full_height / scale) > kLargestViewPixels ||
         full_height / scale > kLargestViewLines) {
    scale *= 2;
  }
  const std::vector<uint8_t> dots = DrawCells(art, font);
  view.rows = art.Rows();
  view.width = std::max(1, full_width / scale);
  view.height = std::max(1, full_height / scale);
  view.pixels.assign(static_cast<size_t>(view.width) * view.height * 4, 0xFF);
  // Each pixel of a smaller view is the mean of the dots it covers.
  for (int y = 0; y < view.height; ++y) {
    for (int x = 0; x < view.width; ++x) {
      ColourSum sum{};
      for (int dy = 0; dy < scale; ++dy) {
        for (int dx = 0; dx < scale; ++dx) {
          const uint8_t colour =
              dots[static_cast<size_t>(y * scale + dy) * full_width + x * scale + dx];
          for (int component = 0; component < 3; ++component) {
            sum[component] += own_intro::Expand6To8(palette[colour * 3 + component]);
          }
        }
      }
      uint8_t* out = &view.pixels[(static_cast<size_t>(y) * view.width + x) * 4];
      for (int component = 0; component < 3; ++component) {
        out[component] = static_cast<uint8_t>(sum[component] / (scale * scale));
      }
    }
  }
  return view.rows;
}

EMSCRIPTEN_KEEPALIVE const uint8_t* flumox_art_view_pixels() {
  return view.pixels.data();
}

EMSCRIPTEN_KEEPALIVE int flumox_art_view_width() {
  return view.width;
}

EMSCRIPTEN_KEEPALIVE int flumox_art_view_height() {
  return view.height;
}

}  // extern "C"
