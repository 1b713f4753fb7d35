// The model's text picture held against the console font it is made from, read here on
// its own, and against the VGA's rules for the 9th column of a cell and for the cursor.
#include <gtest/gtest.h>
#include <iconv.h>
#include <zlib.h>

#include <array>
#include <set>
#include <vector>

#include "platform/emulated/machine/machine.h"

namespace {

using namespace platform::emulated;

constexpr uint32_t kTextMemory = 0xB8000;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlue = 0x0000AA;
constexpr uint32_t kGrey = 0xAAAAAA;

// A PSF (version 1) console font: each glyph's 16 rows, and the Unicode characters its
// table says the glyph draws.
struct ConsoleFont {
  std::vector<std::array<uint8_t, 16>> glyphs;
  std::vector<std::set<char32_t>> characters;
};

ConsoleFont ReadConsoleFont(const char* path) {
  std::vector<uint8_t> data;
  gzFile file = gzopen(path, "rb");
  if (file == nullptr) return {};
  uint8_t buffer[65536];
  for (int count = 0; (count = gzread(file, buffer, sizeof buffer)) > 0;)
    data.insert(data.end(), buffer, buffer + count);
  gzclose(file);
  if (data.size() < 4 || data[0] != 0x36 || data[1] != 0x04 || data[3] != 16) return {};
  const size_t count = (data[2] & 0x01) ? 512 : 256;
  ConsoleFont font;
  font.glyphs.resize(count);
  font.characters.resize(count);
  size_t at = 4;
  for (auto& glyph : font.glyphs) {
    for (uint8_t& row : glyph) row = at < data.size() ? data[at++] : 0;
  }
  // The table: 16-bit characters for each glyph in turn, each list ended by FFFFh; FFFEh
  // begins the sequences of combining characters, which name no single character.
  size_t glyph = 0;
  bool sequences = false;
  for (; at + 1 < data.size() && glyph < count; at += 2) {
    const char32_t character = data[at] | data[at + 1] << 8;
    if (character == 0xFFFF) {
      ++glyph;
      sequences = false;
    } else if (character == 0xFFFE) {
      sequences = true;
    } else if (!sequences) {
      font.characters[glyph].insert(character);
    }
  }
  return font;
}

// The Unicode character of a code page 437 code, as the C library converts it: graphic
// characters for 20h-7Eh and 80h-FFh, the control characters below.
char32_t FromCodePage437(uint8_t code) {
  iconv_t convert = iconv_open("UTF-32LE", "CP437");
  char input = static_cast<char>(code);
  uint8_t output[4] = {};
  char* in = &input;
  char* out = reinterpret_cast<char*>(output);
  size_t in_left = 1, out_left = sizeof output;
  iconv(convert, &in, &in_left, &out, &out_left);
  iconv_close(convert);
  return output[0] | output[1] << 8 | output[2] << 16 | static_cast<char32_t>(output[3]) << 24;
}

uint32_t Pixel(const Frame& frame, int x, int y) {
  return frame.pixels[static_cast<size_t>(y) * Frame::kWidth + x];
}

void HideCursor(Machine& machine) {
  platform::Registers registers;
  registers.ax = 0x0100;
  registers.cx = 0x2000;
  machine.CallInterrupt(0x10, registers);
}

TEST(TextPictureTest, EveryCharacterIsTheConsoleFontsGlyphWithTheNinthColumnRule) {
  const ConsoleFont font = ReadConsoleFont(CONSOLE_FONT_PATH);
  ASSERT_EQ(font.glyphs.size(), 256u) << CONSOLE_FONT_PATH;
  // The font is laid out in code page 437 order: its table says so of every code that has
  // a graphic character of its own.
  for (int code = 0x20; code < 0x100; ++code) {
    if (code == 0x7F) continue;
    EXPECT_EQ(font.characters[code].count(FromCodePage437(static_cast<uint8_t>(code))), 1u)
        << std::hex << code;
  }

  // All 256 characters in white on blue, from the top left, one after the other.
  Machine machine;
  HideCursor(machine);
  for (uint32_t code = 0; code < 256; ++code) {
    machine.WriteMemory(kTextMemory + code * 2, static_cast<uint8_t>(code));
    machine.WriteMemory(kTextMemory + code * 2 + 1, 0x1F);
  }
  Frame still;
  machine.RenderStill(still);
  for (int code = 0; code < 256; ++code) {
    const int left = code % kTextColumns * kCellWidth;
    const int top = code / kTextColumns * kCellHeight;
    // The line-drawing characters C0h-DFh repeat their 8th column so that lines join up;
    // every other character has background there.
    const bool repeats_eighth = code >= 0xC0 && code <= 0xDF;
    int wrong = 0;
    for (int line = 0; line < kCellHeight; ++line) {
      const uint8_t row = font.glyphs[code][line];
      for (int dot = 0; dot < kCellWidth; ++dot) {
        const bool set = dot < 8 ? (row >> (7 - dot)) & 1 : repeats_eighth && (row & 1);
        wrong += Pixel(still, left + dot, top + line) != (set ? kWhite : kBlue);
      }
    }
    EXPECT_EQ(wrong, 0) << "character " << std::hex << code;
  }
}

TEST(TextPictureTest, CursorShowsItsShapeAtItsPlaceForEightFramesOfEverySixteen) {
  struct Case {
    uint16_t shape;             // as given to INT 10h 01h
    int first_line, last_line;  // -1: no cursor
  };
  // 0607h is for an 8-line cell: the BIOS moves it to the bottom of the 16-line one.
  const Case cases[] = {{0x0607, 13, 14}, {0x000F, 0, 15}, {0x0A0C, 10, 12}, {0x2000, -1, -1}};
  for (const Case& test : cases) {
    Machine machine;
    // The screen holds grey spaces on black, with the cursor in row 12, column 40 (counted
    // from 0).
    for (uint32_t at = 0; at < 4000; at += 2) {
      machine.WriteMemory(kTextMemory + at, ' ');
      machine.WriteMemory(kTextMemory + at + 1, 0x07);
    }
    platform::Registers registers;
    registers.ax = 0x0100;
    registers.cx = test.shape;
    machine.CallInterrupt(0x10, registers);
    registers.ax = 0x0200;
    registers.bx = 0;
    registers.dx = 12 << 8 | 40;
    machine.CallInterrupt(0x10, registers);
    std::vector<Frame> frames;
    machine.SetFrameSink([&frames](const Frame& frame) { frames.push_back(frame); });
    machine.Idle(34 * kDotsPerFrame);
    ASSERT_GE(frames.size(), 32u);
    for (const Frame& frame : frames) {
      // The VGA blinks the cursor at a sixteenth of the frame rate, on from power-on.
      const bool shown = test.first_line >= 0 && frame.number % 16 < 8;
      int wrong = 0;
      for (int y = 0; y < Frame::kHeight; ++y) {
        for (int x = 0; x < Frame::kWidth; ++x) {
          const bool in_cursor_cell = y / kCellHeight == 12 && x / kCellWidth == 40;
          const int line = y % kCellHeight, dot = x % kCellWidth;
          // What the 9th column does under the cursor is left open.
          if (in_cursor_cell && dot == 8) continue;
          const bool cursor =
              shown && in_cursor_cell && line >= test.first_line && line <= test.last_line;
          wrong += Pixel(frame, x, y) != (cursor ? kGrey : 0);
        }
      }
      EXPECT_EQ(wrong, 0) << "shape " << std::hex << test.shape << std::dec << ", frame "
                          << frame.number;
    }
  }
}

}  // namespace
