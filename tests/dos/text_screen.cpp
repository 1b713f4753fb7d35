#include "text_screen.h"

#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <sstream>

#include "platform/emulated/vga/crtc.h"
#include "platform/emulated/vga/dac.h"
#include "platform/emulated/vga/font.h"
#include "platform/emulated/vga/renderer.h"
#include "raster/bars.h"

namespace dos_test {

namespace {

using platform::emulated::Frame;

int Component(uint32_t rgb, int shift) {
  return static_cast<int>((rgb >> shift) & 0xFF);
}

std::string Hex(uint32_t rgb) {
  std::ostringstream text;
  text << '#' << std::hex;
  text.width(6);
  text.fill('0');
  text << rgb;
  return text.str();
}

size_t CellIndex(int line, int column) {
  return (static_cast<size_t>(line / kCellHeight) * kColumns + column) * 2;
}

// The text colour of a dot of `attribute`: in its foreground or its background, which is
// bright with the blink off. A character that blinks is taken as shown.
int DotColour(bool lit, uint8_t attribute, bool blink_enabled) {
  const platform::emulated::CellColours colours =
      platform::emulated::ColoursOf(attribute, blink_enabled, true);
  return lit ? colours.foreground : colours.background;
}

// The first dot of scan line `line` of cell `column` that the pixels do not show as
// `character` in `attribute` would be drawn, or -1. fits(pixel, text colour) tells whether a
// pixel shows a text colour.
template <class PixelAt, class Fits>
int FirstWrongDot(PixelAt pixel_at, Fits fits, const Font& font, int line, int column,
                  uint8_t character, uint8_t attribute, bool blink_enabled,
                  uint16_t extra_dots = 0) {
  const uint16_t row = font.Row(character, line % kCellHeight) | extra_dots;
  for (int dot = 0; dot < kCellWidth; ++dot) {
    const int colour = DotColour((row >> (kCellWidth - 1 - dot)) & 1, attribute, blink_enabled);
    if (!fits(pixel_at(column * kCellWidth + dot, line), colour)) return dot;
  }
  return -1;
}

// The colours of the model near one scan line, each with its distance in scan lines: colours
// 1 to 15 always, colour 0 where the raster output did not set it.
struct NearbyColours {
  std::array<std::vector<std::pair<uint32_t, int>>, 16> colours;
};

NearbyColours Nearby(const LineColours& colours, int line, bool colour_0_exact) {
  NearbyColours nearby;
  for (int colour = colour_0_exact ? 1 : 0; colour < 16; ++colour) {
    auto& list = nearby.colours[colour];
    for (int distance = 0; distance <= kPaletteShift; ++distance) {
      for (const int other : {line - distance, line + distance}) {
        if (other < 0 || other >= kHeight) continue;
        const uint32_t rgb = colours[other][colour];
        if (std::none_of(list.begin(), list.end(),
                         [rgb](const auto& seen) { return seen.first == rgb; })) {
          list.emplace_back(rgb, distance);
        }
      }
    }
  }
  return nearby;
}

// Did the raster output run in this frame? Its bars are ramps of many colours on palette
// entry 0. The main display's frames take two display frames each, and in the second of them
// entry 0 keeps the raster's last colour until the fade's first write turns it black, after
// the calibrated wait: there the line where colour 0 changes is as little defined as the
// other colours' lines.
bool RasterDrawn(const LineColours& colours) {
  std::vector<uint32_t> seen;
  for (int line = 0; line < raster::kRasterLines && seen.size() <= 4; ++line) {
    if (std::find(seen.begin(), seen.end(), colours[line][0]) == seen.end()) {
      seen.push_back(colours[line][0]);
    }
  }
  return seen.size() > 4;
}

}  // namespace

std::optional<Image> ReadPng(const std::string& path) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return std::nullopt;
  png.format = PNG_FORMAT_RGB;
  Image image;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.rgb.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr)) {
    png_image_free(&png);
    return std::nullopt;
  }
  return image;
}

bool WritePng(const std::string& path, const Image& image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGB;
  return png_image_write_to_file(&png, path.c_str(), 0, image.rgb.data(), 0, nullptr) != 0;
}

bool SameColour(uint32_t dosbox, uint32_t model) {
  const auto dac = [](uint32_t rgb, int shift) { return Component(rgb, shift) >> 2; };
  return std::abs(dac(dosbox, 16) - dac(model, 16)) <= 1 && dac(dosbox, 8) == dac(model, 8) &&
         std::abs(dac(dosbox, 0) - dac(model, 0)) <= 1;
}

bool SamePicture(const Image& first, const Image& second) {
  if (first.width != second.width || first.height != second.height) return false;
  // The two may widen DOSBox's 5 and 6 bits to 8 differently; the bits DOSBox had agree.
  for (size_t at = 0; at < first.rgb.size(); at += 3) {
    if ((first.rgb[at] >> 3) != (second.rgb[at] >> 3) ||
        (first.rgb[at + 1] >> 2) != (second.rgb[at + 1] >> 2) ||
        (first.rgb[at + 2] >> 3) != (second.rgb[at + 2] >> 3)) {
      return false;
    }
  }
  return true;
}

std::optional<Font> Font::FromCharsetScreen(const Image& screen, std::string& error) {
  if (screen.width != kWidth || screen.height != kHeight) {
    error = "the charset screen is " + std::to_string(screen.width) + "x" +
            std::to_string(screen.height);
    return std::nullopt;
  }
  Font font;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const int column = x / kCellWidth;
      const int row = y / kCellHeight;
      const bool lit = screen.Pixel(x, y) != 0;
      if (row >= 4 || column >= 64) {
        if (lit) {
          error = "the charset screen has more than the characters (" + std::to_string(x) + ", " +
                  std::to_string(y) + ")";
          return std::nullopt;
        }
        continue;
      }
      if (lit)
        font.rows_[row * 64 + column][y % kCellHeight] |= 1 << (kCellWidth - 1 - x % kCellWidth);
    }
  }
  // The full block lights its eight dots on every line: the screen was drawn when taken.
  for (int line = 0; line < kCellHeight; ++line) {
    if ((font.rows_[0xDB][line] & 0x1FE) != 0x1FE) {
      error = "the charset screen does not show the full block";
      return std::nullopt;
    }
  }
  return font;
}

Font Font::Model() {
  using namespace platform::emulated;
  std::vector<uint8_t> text(kTextMemoryBytes);
  for (int character = 0; character < 256; ++character) {
    const size_t cell = (static_cast<size_t>(character / 64) * kColumns + character % 64) * 2;
    text[cell] = static_cast<uint8_t>(character);
    text[cell + 1] = 0x0F;
  }
  Dac dac;
  dac.entries[kTextPalette[15]] = {63, 63, 63};
  Crtc crtc;
  crtc.cursor_start = 0x20;
  AttributeController attributes;
  Sequencer sequencer;
  CharacterGenerator characters;
  for (int character = 0; character < 256; ++character) {
    std::copy_n(kFont8x16[character], kCellHeight,
                characters.plane.begin() + character * kGlyphBytes);
  }
  Renderer renderer(text.data(), characters, dac, crtc, attributes, sequencer);
  Frame still;
  renderer.RenderStill(still);

  Font font;
  for (int character = 0; character < 256; ++character) {
    for (int line = 0; line < kCellHeight; ++line) {
      for (int dot = 0; dot < kCellWidth; ++dot) {
        const int x = (character % 64) * kCellWidth + dot;
        const int y = (character / 64) * kCellHeight + line;
        if (still.pixels[static_cast<size_t>(y) * Frame::kWidth + x] != 0) {
          font.rows_[character][line] |= 1 << (kCellWidth - 1 - dot);
        }
      }
    }
  }
  return font;
}

Font Font::FromGlyphs(const uint8_t* glyphs) {
  Font font;
  for (int character = 0; character < 256; ++character) {
    for (int line = 0; line < kCellHeight; ++line) {
      const uint8_t row = glyphs[character * kCellHeight + line];
      const bool line_drawing = character >= 0xC0 && character <= 0xDF;
      font.rows_[character][line] = static_cast<uint16_t>(row << 1 | (line_drawing ? row & 1 : 0));
    }
  }
  return font;
}

const Cells* ModelFrame::DrawnCells(int line, int column) const {
  const uint8_t bits = drawn[static_cast<size_t>(line) * kColumns + column];
  return bits & 2 ? &after : bits & 1 ? &before : nullptr;
}

bool ModelFrame::BlinkEnabled(const Cells* cells) const {
  return cells == &before ? blink_enabled_before : blink_enabled;
}

ModelFrame RecordFrame(const Frame& frame, const Cells& before, bool blink_enabled_before,
                       const Font& model_font) {
  ModelFrame model;
  model.number = frame.number;
  model.colours = frame.line_colours;
  model.blink_enabled = frame.blink_enabled;
  model.blink_enabled_before = blink_enabled_before;
  model.before = before;
  model.after = frame.cells;
  model.drawn.assign(static_cast<size_t>(kHeight) * kColumns, 3);
  const auto pixel_at = [&frame](int x, int y) {
    return frame.pixels[static_cast<size_t>(y) * Frame::kWidth + x];
  };
  for (int line = 0; line < kHeight; ++line) {
    const auto fits = [&frame, line](uint32_t rgb, int colour) {
      return rgb == frame.line_colours[line][colour];
    };
    for (int column = 0; column < kColumns; ++column) {
      const size_t cell = CellIndex(line, column);
      if (before[cell] == frame.cells[cell] && before[cell + 1] == frame.cells[cell + 1]) continue;
      uint8_t bits = 0;
      for (const auto& [cells, bit] : {std::pair{&model.before, 1}, std::pair{&model.after, 2}}) {
        if (FirstWrongDot(pixel_at, fits, model_font, line, column, (*cells)[cell],
                          (*cells)[cell + 1], model.BlinkEnabled(cells)) < 0) {
          bits |= bit;
        }
      }
      model.drawn[static_cast<size_t>(line) * kColumns + column] = bits;
    }
  }
  return model;
}

bool CellLineMatches(const Image& dosbox, const Font& dosbox_font, int line, int column,
                     uint8_t character, uint8_t attribute, const std::array<uint32_t, 16>& colours,
                     bool cursor_allowed) {
  const auto pixel_at = [&dosbox](int x, int y) { return dosbox.Pixel(x, y); };
  const auto fits = [&colours](uint32_t rgb, int colour) {
    return SameColour(rgb, colours[colour]);
  };
  // Both draw the cursor over the first eight dots in the foreground colour.
  constexpr uint16_t kCursorDots = 0x1FE;
  return FirstWrongDot(pixel_at, fits, dosbox_font, line, column, character, attribute, true) < 0 ||
         (cursor_allowed && FirstWrongDot(pixel_at, fits, dosbox_font, line, column, character,
                                          attribute, true, kCursorDots) < 0);
}

std::string CompareFrame(const Image& dosbox, const Font& dosbox_font, const ModelFrame& model,
                         int& palette_shift) {
  if (dosbox.width != kWidth || dosbox.height != kHeight) return "the picture is not 720x400";
  const auto pixel_at = [&dosbox](int x, int y) { return dosbox.Pixel(x, y); };
  std::string first;
  int wrong = 0;
  // The colour 0 that DOSBox showed on the first scan line below the bars.
  std::optional<uint32_t> last_raster_colour;
  const bool raster_drawn = RasterDrawn(model.colours);
  for (int line = 0; line < kHeight; ++line) {
    const bool colour_0_exact = raster_drawn && line < raster::kRasterLines;
    const NearbyColours nearby = Nearby(model.colours, line, colour_0_exact);
    int line_shift = 0;
    const auto fits = [&](uint32_t rgb, int colour) {
      if (colour == 0 && colour_0_exact) {
        return SameColour(rgb, model.colours[line][0]);
      }
      // The raster's last colour is first seen on the scan line below the bars, which the
      // model never shows in a fade: its processor takes no time, so the fade's write of
      // entry 0 lands in the same horizontal blanking. A real one's lands later, by as much
      // as the frame's work before it takes (the scroller's in the fade-out), and the lines
      // until then show that colour.
      if (colour == 0 && line == raster::kRasterLines) {
        if (!last_raster_colour) last_raster_colour = rgb;
        return true;
      }
      if (colour == 0 && line > raster::kRasterLines && last_raster_colour &&
          rgb == *last_raster_colour) {
        return true;
      }
      for (const auto& [candidate, distance] : nearby.colours[colour]) {
        if (SameColour(rgb, candidate)) {
          line_shift = std::max(line_shift, distance);
          return true;
        }
      }
      return false;
    };
    for (int column = 0; column < kColumns; ++column) {
      const size_t cell = CellIndex(line, column);
      const uint8_t bits = model.drawn[static_cast<size_t>(line) * kColumns + column];
      bool matches = false;
      int dot = 0;
      const Cells* shown = nullptr;
      for (const auto& [cells, bit] : {std::pair{&model.before, 1}, std::pair{&model.after, 2}}) {
        if ((bits & bit) == 0 || matches) continue;
        shown = cells;
        dot = FirstWrongDot(pixel_at, fits, dosbox_font, line, column, (*cells)[cell],
                            (*cells)[cell + 1], model.BlinkEnabled(cells));
        matches = dot < 0;
      }
      if (matches) continue;
      if (++wrong > 1) continue;
      std::ostringstream text;
      if (shown == nullptr) {
        text << "model frame " << model.number << ", scan line " << line << ", column " << column
             << ": the model drew neither text";
      } else {
        const uint8_t attribute = (*shown)[cell + 1];
        const uint16_t row = dosbox_font.Row((*shown)[cell], line % kCellHeight);
        const bool lit = (row >> (kCellWidth - 1 - dot)) & 1;
        text << "model frame " << model.number << ", scan line " << line << ", column " << column
             << ", character " << static_cast<int>((*shown)[cell]) << " in attribute "
             << static_cast<int>(attribute) << ": dot " << dot << " is "
             << Hex(dosbox.Pixel(column * kCellWidth + dot, line)) << ", the model's "
             << (lit ? "foreground " : "background ")
             << Hex(model.colours[line][DotColour(lit, attribute, model.BlinkEnabled(shown))]);
      }
      first = text.str();
    }
    palette_shift = std::max(palette_shift, line_shift);
  }
  if (wrong > 1) first += " (and " + std::to_string(wrong - 1) + " more cell lines)";
  return first;
}

}  // namespace dos_test
