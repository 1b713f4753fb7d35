// The picture scaled by the processor for a window: where it goes, which dot and line each
// pixel shows, and which rows a new frame rewrites.
#include "player/window/picture_scaler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "intro/intro_sequence.h"
#include "platform/emulated/machine/machine.h"

namespace {

using platform::emulated::Frame;
using player::PictureScaler;
using player::Placement;
using player::PlacePicture;
using presentation::RowSpan;

// Each pixel names its own dot and line, so a scaled picture tells where each pixel came from.
Frame NumberedFrame() {
  Frame frame;
  for (int line = 0; line < Frame::kHeight; ++line) {
    for (int dot = 0; dot < Frame::kWidth; ++dot) {
      frame.pixels[line * Frame::kWidth + dot] = static_cast<uint32_t>(line << 10 | dot);
    }
    frame.line_versions[line] = line + 1;
  }
  return frame;
}

// Marks a line as drawn again, as a renderer does, by giving it a version that no earlier
// drawing had.
uint32_t* Redraw(Frame& frame, int line) {
  static uint64_t Drawings = Frame::kHeight;
  frame.line_versions[line] = ++Drawings;
  return &frame.pixels[line * Frame::kWidth];
}

int DotOf(uint32_t pixel) {
  return pixel & 0x3FF;
}
int LineOf(uint32_t pixel) {
  return static_cast<int>(pixel >> 10);
}

// A target with a margin of its own on the right, which the scaler must leave alone.
constexpr uint32_t kMargin = 0xDEADBE;
constexpr int kMarginWidth = 3;

struct Target {
  Target(int width, int height)
      : width(width), height(height), pixels((width + kMarginWidth) * height, kMargin) {}
  int Stride() const { return width + kMarginWidth; }
  uint32_t At(int x, int y) const { return pixels[y * Stride() + x]; }

  int width;
  int height;
  std::vector<uint32_t> pixels;
};

std::vector<RowSpan> Draw(PictureScaler& scaler, const Frame& frame, Target& target, bool whole) {
  std::vector<RowSpan> changed;
  scaler.Draw(frame, target.pixels.data(), target.Stride(), target.width, target.height, whole,
              changed);
  return changed;
}

TEST(PictureScalerTest, PlacesThePictureAtTheVgaShapeInTheMiddle) {
  EXPECT_EQ(PlacePicture(720, 540), (Placement{0, 0, 720, 540}));
  EXPECT_EQ(PlacePicture(1440, 1080), (Placement{0, 0, 1440, 1080}));
  // A wide window gets black to the sides of the picture, and a tall window above and below.
  EXPECT_EQ(PlacePicture(1280, 720), (Placement{160, 0, 960, 720}));
  EXPECT_EQ(PlacePicture(1000, 1000), (Placement{0, 125, 1000, 750}));
}

TEST(PictureScalerTest, EachPixelShowsTheDotAndLineUnderItAndNoneIsLostWhenEnlarged) {
  const Frame frame = NumberedFrame();
  struct Size {
    int width;
    int height;
  };
  // The sizes are whole multiples of the width, sizes in between, and sizes below it.
  for (const Size size :
       {Size{720, 540}, Size{1440, 1080}, Size{2160, 1620}, Size{2880, 2160}, Size{3600, 2700},
        Size{960, 720}, Size{1080, 810}, Size{1001, 751}, Size{360, 270}}) {
    SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
    Target target(size.width, size.height);
    PictureScaler scaler;
    Draw(scaler, frame, target, true);
    std::vector<bool> dots_shown(Frame::kWidth), lines_shown(Frame::kHeight);
    for (int y = 0; y < size.height; ++y) {
      for (int x = 0; x < size.width; ++x) {
        const uint32_t pixel = target.At(x, y);
        // The source dot lies under the pixel: within its span of the 720 dots and 400 lines.
        const int dot = DotOf(pixel), line = LineOf(pixel);
        ASSERT_GE(dot * size.width, x * Frame::kWidth - size.width) << x << "," << y;
        ASSERT_LT(dot * size.width, (x + 1) * Frame::kWidth) << x << "," << y;
        ASSERT_GE(line * size.height, y * Frame::kHeight - size.height) << x << "," << y;
        ASSERT_LT(line * size.height, (y + 1) * Frame::kHeight) << x << "," << y;
        // The scaler takes the nearest neighbour, so every row of pixels shows one line and
        // every column one dot.
        ASSERT_EQ(line, LineOf(target.At(0, y)));
        ASSERT_EQ(dot, DotOf(target.At(x, 0)));
        dots_shown[dot] = true;
        lines_shown[line] = true;
      }
      for (int x = size.width; x < target.Stride(); ++x) ASSERT_EQ(target.At(x, y), kMargin);
    }
    if (size.width >= Frame::kWidth) {
      EXPECT_EQ(std::count(dots_shown.begin(), dots_shown.end(), false), 0);
      EXPECT_EQ(std::count(lines_shown.begin(), lines_shown.end(), false), 0);
    }
  }
  // At twice the size, every dot appears exactly twice, side by side.
  Target doubled(1440, 1080);
  PictureScaler scaler;
  Draw(scaler, frame, doubled, true);
  for (int x = 0; x < 1440; ++x) EXPECT_EQ(DotOf(doubled.At(x, 0)), x / 2);
}

// The window keeps one scaler through its changes of size: a change of the height alone, or
// of the width alone, gives the picture a fresh scaler would draw at the new size.
TEST(PictureScalerTest, EitherSideChangingAloneIsMeasuredAnew) {
  const Frame frame = NumberedFrame();
  const struct {
    int width;
    int height;
    int next_width;
    int next_height;
  } changes[] = {{960, 720, 960, 540}, {960, 720, 720, 720}, {1440, 1080, 1440, 1081}};
  for (const auto& change : changes) {
    SCOPED_TRACE(testing::Message() << change.width << "x" << change.height << " to "
                                    << change.next_width << "x" << change.next_height);
    PictureScaler scaler;
    Target before(change.width, change.height);
    Draw(scaler, frame, before, true);
    Target after(change.next_width, change.next_height), expected = after;
    Draw(scaler, frame, after, true);
    PictureScaler fresh;
    Draw(fresh, frame, expected, true);
    EXPECT_TRUE(after.pixels == expected.pixels);
  }
}

TEST(PictureScalerTest, WritesAndReportsOnlyTheRowsOfLinesThatChanged) {
  for (const int width : {720, 960}) {
    SCOPED_TRACE(width);
    const int height = width * 3 / 4;
    Frame frame = NumberedFrame();
    Target target(width, height);
    PictureScaler scaler;
    std::vector<RowSpan> changed = Draw(scaler, frame, target, true);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].first, 0);
    EXPECT_EQ(changed[0].end, height);

    // Drawing the same frame again writes nothing.
    EXPECT_TRUE(Draw(scaler, frame, target, false).empty());

    // When lines 100, 101 and 300 change, the rows that show them are written, and only
    // those.
    for (const int line : {100, 101, 300}) Redraw(frame, line)[5] = 0xFFFFFF;
    std::vector<int> expected_rows;
    for (int y = 0; y < height; ++y) {
      const int line = LineOf(target.At(0, y));
      if (line == 100 || line == 101 || line == 300) expected_rows.push_back(y);
    }
    changed = Draw(scaler, frame, target, false);
    ASSERT_EQ(changed.size(), 2u);
    std::vector<int> changed_rows;
    for (const RowSpan rows : changed) {
      for (int y = rows.first; y < rows.end; ++y) changed_rows.push_back(y);
    }
    EXPECT_EQ(changed_rows, expected_rows);
    for (const int y : expected_rows) {
      bool white = false;
      for (int x = 0; x < width; ++x) white = white || target.At(x, y) == 0xFFFFFF;
      EXPECT_TRUE(white) << "row " << y;
    }

    // When the picture is drawn whole, every row counts as new.
    changed = Draw(scaler, frame, target, true);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].end - changed[0].first, height);
  }
}

TEST(PictureScalerTest, DrawingOnlyWhatChangedLeavesThePictureOfDrawingWhole) {
  const Frame first = NumberedFrame();
  Frame second = first;
  // The changes are a line changed in its last dot only, a band of lines, and the first and
  // the last line.
  Redraw(second, 200)[Frame::kWidth - 1] = 0xFFFFFF;
  for (int line : {0, 57, 58, 59, 60, Frame::kHeight - 1}) {
    std::fill_n(Redraw(second, line), Frame::kWidth, 0x123456u + line);
  }
  struct Size {
    int width;
    int height;
  };
  for (const Size size : {Size{720, 540}, Size{1440, 1080}, Size{1001, 751}, Size{360, 270}}) {
    SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
    Target expected(size.width, size.height);
    PictureScaler fresh;
    Draw(fresh, second, expected, true);

    // A scaler that last drew another size draws the next picture whole, asked or not.
    PictureScaler scaler;
    Target elsewhere(size.width + 8, size.height + 6);
    Draw(scaler, second, elsewhere, true);
    Target target(size.width, size.height);
    Draw(scaler, first, target, false);
    Draw(scaler, second, target, false);
    EXPECT_EQ(target.pixels, expected.pixels);
    // The lines that changed then go back to the first frame's dots, drawn again with
    // versions of their own.
    Frame third = first;
    for (int line : {0, 57, 58, 59, 60, 200, Frame::kHeight - 1}) {
      std::copy_n(&first.pixels[line * Frame::kWidth], Frame::kWidth, Redraw(third, line));
    }
    Draw(scaler, third, target, false);
    Draw(fresh, first, expected, true);
    EXPECT_EQ(target.pixels, expected.pixels);
  }
}

// The intro on the model PC with a key at 4 s, each frame given to `sink`.
int RunIntro(const std::function<void(platform::emulated::Machine&, const Frame&)>& sink) {
  using namespace platform::emulated;
  Machine machine;
  machine.ScheduleKeyPress(*DotsFromSeconds(4.0), scan_code::kSpace);
  machine.SetFrameSink([&](const Frame& frame) { sink(machine, frame); });
  return RunProgram(machine, &intro::IntroSequence);
}

size_t PictureHash(const Frame& frame) {
  return std::hash<std::string_view>{}(std::string_view(
      reinterpret_cast<const char*>(frame.pixels.data()), frame.pixels.size() * sizeof(uint32_t)));
}

// The model PC's own frames through the whole intro, drawn as the window draws them: only the
// frames it presents, whose picture alone the model draws, and of those only what changed.
TEST(PictureScalerTest, TheModelsFramesDrawnAsTheWindowDoesAreTheFramesDrawnWhole) {
  std::vector<size_t> pictures;
  RunIntro([&](auto&, const Frame& frame) { pictures.push_back(PictureHash(frame)); });

  Target target(1001, 751);
  Target expected(target.width, target.height);
  PictureScaler scaler;
  bool presenting = true;
  int presented = 0;
  int mismatches = 0;
  EXPECT_EQ(RunIntro([&](platform::emulated::Machine& machine, const Frame& frame) {
              if (presenting) {
                ++presented;
                ASSERT_LT(frame.number, pictures.size());
                mismatches += PictureHash(frame) != pictures[frame.number];
                Draw(scaler, frame, target, false);
                PictureScaler fresh;
                Draw(fresh, frame, expected, true);
                mismatches += target.pixels != expected.pixels;
              }
              // One frame in seven is left out, as happens to 70 frames a second on a
              // 60 Hz display.
              presenting = frame.number % 7 != 5;
              machine.SetPixelsWanted(presenting);
            }),
            0);
  EXPECT_GT(presented, 400);
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
