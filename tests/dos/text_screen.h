// Pictures of the 80x25 text screen as DOSBox and the model PC draw them, and how to compare
// the two. Each draws characters with its own font, so a cell of a DOSBox picture is checked
// against DOSBox's own drawing of the model's character in the model's colours of that scan
// line.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/emulated/vga/frame.h"

namespace dos_test {

constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr int kCellWidth = 9;
constexpr int kCellHeight = 16;
constexpr int kWidth = kColumns * kCellWidth;
constexpr int kHeight = kRows * kCellHeight;

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // 3 bytes a pixel, row by row

  uint32_t Pixel(int x, int y) const {
    const uint8_t* at = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return (uint32_t{at[0]} << 16) | (uint32_t{at[1]} << 8) | at[2];
  }
};

std::optional<Image> ReadPng(const std::string& path);
bool WritePng(const std::string& path, const Image& image);

// DOSBox's text output keeps 5 bits of red and blue and all 6 of green: colours are compared
// as the DAC holds them, red and blue within one step.
bool SameColour(uint32_t dosbox, uint32_t model);
// Two DOSBox pictures of the same frame, e.g. a screenshot and a frame of the video.
bool SamePicture(const Image& first, const Image& second);

// How one display draws the 256 characters: 16 rows of 9 dots, bit 8 the leftmost.
class Font {
 public:
  // From a screen showing character n at row n / 64, column n % 64, light on black (what
  // CHARSET.COM shows). Empty, with the reason, if the screen is not that.
  static std::optional<Font> FromCharsetScreen(const Image& screen, std::string& error);
  // The model's, drawn by its own renderer.
  static Font Model();
  // 256 glyphs of 16 lines of 8 dots, as the VGA shows them in 9: the ninth dot repeats the
  // eighth for the line-drawing characters C0h-DFh and is background for the others.
  static Font FromGlyphs(const uint8_t* glyphs);

  uint16_t Row(uint8_t character, int line) const { return rows_[character][line]; }

 private:
  std::array<std::array<uint16_t, kCellHeight>, 256> rows_{};
};

using Cells = std::array<uint8_t, kColumns * kRows * 2>;
using LineColours = std::array<std::array<uint32_t, 16>, kHeight>;

// A frame of the model PC as it was drawn: the colours of every scan line, and for every scan
// line of every cell the text it shows: the page as the frame before ended (a write during the
// frame came after the beam) or as this frame ended. Each of the two is drawn with the blink
// of its time: a mode set during the frame turns the blink on under the lines drawn before it.
struct ModelFrame {
  uint64_t number = 0;
  LineColours colours{};
  bool blink_enabled = true;
  bool blink_enabled_before = true;
  Cells before{};
  Cells after{};
  std::vector<uint8_t> drawn;  // per scan line and column: bit 0 before, bit 1 after

  const Cells* DrawnCells(int line, int column) const;
  bool BlinkEnabled(const Cells* cells) const;
};

// before and blink_enabled_before: the page and the blink as the frame before ended.
ModelFrame RecordFrame(const platform::emulated::Frame& frame, const Cells& before,
                       bool blink_enabled_before, const Font& model_font);

// A palette write that follows a calibrated wait lands some scan lines apart on the two machines:
// the model's processor takes no time, and each measures the wait with its own clock. So colours 1
// to 15 of a scan line may be the model's of a line up to this far away. Colour 0, which the raster
// output sets line by line in step with the beam, must be the line's own on the lines of the bars
// in a frame the raster output drew. In a frame it did not draw (the second display frame of each
// frame of the main display), colour 0 is the raster's last until the fade's first write after the
// calibrated wait, and so, like the other colours, may be the model's of a line up to this far
// away. Below the bars it keeps the last bar line's colour until the next fade level is written,
// after the frame's other work and after the interrupts held back during the bars (a key reaching
// DOSBox is one): where that write lands is not defined, so there colour 0 too may be the model's
// of a line up to this far away.
constexpr int kPaletteShift = 16;

// The first place where a DOSBox picture differs from a model frame, as text; empty when
// every pixel matches. palette_shift becomes at least the distance in scan lines that the
// colours 1 to 15 needed.
std::string CompareFrame(const Image& dosbox, const Font& dosbox_font, const ModelFrame& model,
                         int& palette_shift);

// Does scan line `line` of cell `column` of the picture show `character` in `attribute`, with
// attribute bit 7 blinking?
// Where the cursor is allowed, also with the cursor drawn over it: the two machines blink it
// on their own clocks.
bool CellLineMatches(const Image& dosbox, const Font& dosbox_font, int line, int column,
                     uint8_t character, uint8_t attribute, const std::array<uint32_t, 16>& colours,
                     bool cursor_allowed = false);

}  // namespace dos_test
