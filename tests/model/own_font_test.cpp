// Art with a font and colours of its own, and the message on a row of one's choice: the
// intro's run on the model PC with such blocks, checked against the glyphs and the colours
// themselves rather than against the renderer.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "intro/intro_sequence.h"
#include "own_intro/intro_blocks_in_place.h"
#include "own_intro/intro_data.h"
#include "platform/emulated/machine/machine.h"
#include "platform/emulated/vga/font.h"
#include "raster/palette_fade.h"

namespace {

using namespace own_intro;
using platform::emulated::Frame;
using platform::emulated::Machine;

constexpr int kScrollerRow = 19;  // from 0

// Glyphs unlike the ROM's in every character.
Font OwnFont() {
  Font font;
  for (int c = 0; c < 256; ++c) {
    for (int line = 0; line < 16; ++line)
      font[c * 16 + line] =
          static_cast<uint8_t>(~platform::emulated::kFont8x16[c][line] ^ (c + line * 17));
  }
  return font;
}

Font RomFont() {
  Font font;
  for (int c = 0; c < 256; ++c)
    std::copy_n(platform::emulated::kFont8x16[c], 16, font.begin() + c * 16);
  return font;
}

// Colours unlike the standard ones, colour 0 a magenta that must never show.
Palette OwnPalette() {
  Palette palette;
  for (int colour = 0; colour < 16; ++colour) {
    palette[colour * 3] = static_cast<uint8_t>(colour * 4 + 1);
    palette[colour * 3 + 1] = static_cast<uint8_t>(62 - colour * 3);
    palette[colour * 3 + 2] = static_cast<uint8_t>(colour * 11 % 64);
  }
  palette[0] = 63, palette[1] = 0, palette[2] = 63;
  return palette;
}

// The dots of the frame's cells (all but those of `skipped_row` and the cursor's) that are not
// the glyph of their character in the colours the frame's scan line gives their attribute.
int DotsUnlike(const Frame& frame, const Font& font, int skipped_row) {
  int wrong = 0;
  for (int y = 0; y < Frame::kHeight; ++y) {
    const int row = y / 16;
    if (row == skipped_row) continue;
    for (int column = 0; column < kColumns; ++column) {
      if (row * kColumns + column == frame.cursor_cell) continue;
      const uint8_t character = frame.cells[(row * kColumns + column) * 2];
      const uint8_t attribute = frame.cells[(row * kColumns + column) * 2 + 1];
      const uint8_t glyph = font[character * 16 + y % 16];
      for (int dot = 0; dot < 9; ++dot) {
        const bool lit = dot < 8 ? (glyph >> (7 - dot)) & 1
                                 : character >= 0xC0 && character <= 0xDF && (glyph & 1);
        const uint32_t colour = frame.line_colours[y][lit ? attribute & 0x0F : attribute >> 4];
        wrong += frame.pixels[y * Frame::kWidth + column * 9 + dot] != colour;
      }
    }
  }
  return wrong;
}

uint32_t Rgb8(uint8_t red, uint8_t green, uint8_t blue) {
  const auto eight = [](uint8_t c) { return static_cast<uint32_t>((c << 2) | (c >> 4)); };
  return eight(red) << 16 | eight(green) << 8 | eight(blue);
}

struct IntroShown {
  std::vector<Frame> frames;
  Frame still;
  // Text memory as the mode set before the credits found it.
  std::vector<uint8_t> closing_text;
};

IntroShown RunWith(const IntroData& data, double key_at_seconds) {
  const std::vector<uint8_t> blocks = EncodeBlocks(data);
  const IntroBlocksInPlace in_place(blocks);
  Machine machine;
  machine.ScheduleKeyPress(*platform::emulated::DotsFromSeconds(key_at_seconds),
                           platform::emulated::scan_code::kSpace);
  IntroShown run;
  machine.SetFrameSink([&run](const Frame& frame) { run.frames.push_back(frame); });
  machine.SetInterruptObserver([&](uint8_t number, const platform::Registers& registers) {
    if (number == 0x10 && registers.ax == 0x0003) {
      run.closing_text.assign(machine.TextMemory(), machine.TextMemory() + kCellCount * 2);
    }
  });
  EXPECT_EQ(platform::emulated::RunProgram(machine, &intro::IntroSequence), 0);
  machine.RenderStill(run.still);
  return run;
}

TEST(OwnFontTest, ArtPlaysInItsOwnFontAndColoursAndTheCreditsInTheRomFont) {
  IntroData data = DecodeBlocks(assets::kDefaultIntroBlocks);
  for (int cell = 0; cell < kCellCount; ++cell) {
    const int row = cell / kColumns;
    data.logo[cell] = {
        static_cast<uint8_t>(cell % 256),
        static_cast<uint8_t>((row < 12 ? (cell % 7 + 1) << 4 : 0) | (1 + cell % 15))};
  }
  data.font = OwnFont();
  data.palette = OwnPalette();
  const IntroShown run = RunWith(data, 3);

  // The palette the intro captured holds the art's colours in the entries of the 16 text
  // colours; colour 0, the raster's, only there and not in the DAC.
  for (int colour = 0; colour < 16; ++colour) {
    const int entry = platform::kTextColourEntries[colour];
    for (int at = 0; at < 3; ++at) {
      EXPECT_EQ(raster::SavedPalette[entry * 3 + at], (*data.palette)[colour * 3 + at])
          << "colour " << colour;
    }
  }

  // In the warm-up and at the first two levels of the fade-in (at which no component of these
  // colours reaches 1) the art's colours are black, as every colour but the bars'.
  const auto has_bars = [](const Frame& frame) {
    return std::any_of(frame.line_colours.begin(), frame.line_colours.end(),
                       [](const auto& colours) { return colours[0] != 0; });
  };
  size_t first_bars = 0;
  while (first_bars < run.frames.size() && !has_bars(run.frames[first_bars])) ++first_bars;
  ASSERT_LT(first_bars + 12, run.frames.size());
  for (size_t frame = first_bars + 1; frame < first_bars + 12; ++frame) {
    for (int colour = 1; colour < 16; ++colour) {
      EXPECT_EQ(run.frames[frame].line_colours[200][colour], 0u)
          << "colour " << colour << ", frame " << frame - first_bars << " after the first bars";
    }
  }

  // A frame of the main display, at level 62: the art's glyphs in the art's colours one
  // step down, and colour 0, the art's paper, where no bar lights the line.
  ASSERT_GT(run.frames.size(), 100u);
  const Frame& shown = run.frames[100];
  EXPECT_EQ(DotsUnlike(shown, *data.font, kScrollerRow), 0);
  const auto level_62 = [](uint8_t c) { return static_cast<uint8_t>(c * 62 / 63); };
  for (int colour = 1; colour < 16; ++colour) {
    const uint8_t* rgb = &(*data.palette)[colour * 3];
    EXPECT_EQ(shown.line_colours[200][colour],
              Rgb8(level_62(rgb[0]), level_62(rgb[1]), level_62(rgb[2])))
        << "colour " << colour;
  }
  // The bars are drawn in every other frame; in the other, the paper fills the screen.
  const uint32_t paper = Rgb8(level_62(63), level_62(0), level_62(63));
  std::vector<int> paper_lines;
  for (const Frame& frame : {run.frames[100], run.frames[101]}) {
    paper_lines.push_back(0);
    for (const auto& colours : frame.line_colours) {
      EXPECT_NE(colours[0], Rgb8(0, 0, 0)) << "black where the intro's own logo has it";
      paper_lines.back() += colours[0] == paper;
    }
  }
  std::sort(paper_lines.begin(), paper_lines.end());
  EXPECT_EQ(paper_lines[1], static_cast<int>(shown.line_colours.size()));
  EXPECT_GT(paper_lines[0], 100);
  EXPECT_LT(paper_lines[0], paper_lines[1] - 60) << "the bars cross it";

  // The credits after the mode set are in the ROM font again.
  EXPECT_EQ(DotsUnlike(run.still, RomFont(), -1), 0);
}

// The message runs on the row given, in its colours (8, 7 in the middle, 8), and the art's
// own row 20 stays as it was drawn.
TEST(OwnFontTest, TheMessageRunsOnTheRowGiven) {
  for (const int message_row : {1, 5, 25}) {
    IntroData data = DecodeBlocks(assets::kDefaultIntroBlocks);
    data.logo.fill({'x', 0x4F});
    data.message_row = message_row;
    const IntroShown run = RunWith(data, 3);
    ASSERT_EQ(run.closing_text.size(), size_t{kCellCount * 2});
    for (int row = 0; row < kRows; ++row) {
      for (int column = 0; column < kColumns; ++column) {
        const uint8_t attribute = run.closing_text[(row * kColumns + column) * 2 + 1];
        uint8_t expected = 0x4F;
        if (row == message_row - 1 && column >= 7 && column < 73) {
          expected = column < 17 || column >= 63 ? 0x08 : 0x07;
        }
        EXPECT_EQ(attribute, expected)
            << "row " << row + 1 << ", column " << column + 1 << ", message on row " << message_row;
      }
    }
  }
}

}  // namespace
