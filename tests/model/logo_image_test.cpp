// The embedded logo screen: its header words, and the screen the intro shows with it (the
// scroller's row inside its frame, black backgrounds for the bars to show through everywhere
// outside the artwork).
#include <gtest/gtest.h>

#include <string>

#include "helpers/intro_blocks_view.h"
#include "intro/intro_sequence.h"
#include "platform/emulated/machine/machine.h"

namespace {

constexpr int kWidth = 80;
constexpr int kHeight = 25;
constexpr uint8_t kSpace = 0x20;

struct Cell {
  uint8_t character;
  uint8_t attribute;
};

// Rows and columns counted from 1, as the console runtime counts them.
Cell At(int row, int column) {
  const int offset = ((row - 1) * kWidth + (column - 1)) * 2;
  return {assets::LogoCells()[offset], assets::LogoCells()[offset + 1]};
}

int HeaderWord(int index) {
  return testing_support::LogoImage()[index * 2] | testing_support::LogoImage()[index * 2 + 1] << 8;
}

TEST(LogoImageTest, HeaderWordsDescribeTheCells) {
  EXPECT_EQ(HeaderWord(0), 80);
  EXPECT_EQ(HeaderWord(1), 25);
  EXPECT_EQ(HeaderWord(2), 4000);
  EXPECT_EQ(HeaderWord(3), 0) << "the logo blinks as the VGA does: no iCE colours";
}

// The rules of the logo's source are the build's to enforce (logo_tool, tested on a broken
// copy for each); what counts here is the screen they make.
TEST(LogoImageTest, MainDisplayShowsItWithTheBarsBehindAllButTheArtworksColouredCells) {
  platform::emulated::Machine machine;
  machine.ScheduleKeyPress(*platform::emulated::DotsFromSeconds(3.0),
                           platform::emulated::scan_code::kSpace);
  platform::emulated::Frame main_display;
  machine.SetFrameSink([&main_display](const platform::emulated::Frame& frame) {
    if (main_display.number == 0 && frame.completed_at > *platform::emulated::DotsFromSeconds(2.0))
      main_display = frame;
  });
  ASSERT_EQ(platform::emulated::RunProgram(machine, &intro::IntroSequence), 0);
  ASSERT_NE(main_display.number, 0u);

  int coloured = 0;
  std::string scroller_row;
  for (int row = 1; row <= kHeight; ++row) {
    for (int column = 1; column <= kWidth; ++column) {
      const Cell logo = At(row, column);
      const platform::emulated::ShownCell shown = main_display.Shown(column - 1, row - 1);
      const bool scroller_window = row == 20 && column >= 8 && column <= 73;
      SCOPED_TRACE(testing::Message() << "row " << row << ", column " << column);
      if (scroller_window) {
        scroller_row += static_cast<char>(shown.character);
      } else {
        EXPECT_EQ(shown.character, logo.character);
        EXPECT_EQ(shown.foreground, logo.attribute & 0x0F);
      }
      // The bars show through background 0 only.
      if (shown.background != 0) {
        ++coloured;
        EXPECT_TRUE(row >= 2 && row <= 9 && column >= 4 && column <= 75) << "outside the artwork";
      }
    }
  }
  EXPECT_EQ(coloured, 186);
  // The scroller's words run between the frame's ends on row 20.
  EXPECT_NE(scroller_row.find_first_not_of(' '), std::string::npos) << scroller_row;
  EXPECT_NE(main_display.Shown(5, 19).character, kSpace);
  EXPECT_NE(main_display.Shown(74, 19).character, kSpace);
}

}  // namespace
