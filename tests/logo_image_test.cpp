// The embedded logo screen: its header words, the counts of its seven attributes, and the
// layout the intro relies on (the frame around the scroller's row, black backgrounds for
// the bars to show through everywhere outside the artwork).
#include <gtest/gtest.h>

#include <map>
#include <string_view>

#include "intro_blocks_view.h"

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
  const int offset = 6 + ((row - 1) * kWidth + (column - 1)) * 2;
  return {testing_support::LogoImage()[offset], testing_support::LogoImage()[offset + 1]};
}

int HeaderWord(int index) {
  return testing_support::LogoImage()[index * 2] | testing_support::LogoImage()[index * 2 + 1] << 8;
}

TEST(LogoImage, HeaderWordsDescribeTheCells) {
  EXPECT_EQ(HeaderWord(0), 80);
  EXPECT_EQ(HeaderWord(1), 25);
  EXPECT_EQ(HeaderWord(2), 4000);
}

TEST(LogoImage, SevenAttributesWithTheirCellCounts) {
  std::map<int, int> counts;
  for (int row = 1; row <= kHeight; ++row) {
    for (int column = 1; column <= kWidth; ++column) ++counts[At(row, column).attribute];
  }
  const std::map<int, int> expected = {{0x04, 356}, {0x07, 95},  {0x08, 301}, {0x0C, 447},
                                       {0x0F, 615}, {0x4C, 176}, {0x7C, 10}};
  EXPECT_EQ(counts, expected);
}

TEST(LogoImage, WhiteOnlyOnSpacesAndBackgroundsOnlyInsideTheArtwork) {
  for (int row = 1; row <= kHeight; ++row) {
    for (int column = 1; column <= kWidth; ++column) {
      const Cell cell = At(row, column);
      SCOPED_TRACE(testing::Message() << "row " << row << ", column " << column);
      EXPECT_EQ(cell.attribute & 0x80, 0) << "blink";
      if (cell.attribute == 0x0F) {
        EXPECT_EQ(cell.character, kSpace);
      }
      if ((cell.attribute & 0x70) != 0) {
        EXPECT_TRUE(row >= 2 && row <= 9 && column >= 4 && column <= 75);
      }
    }
  }
}

TEST(LogoImage, EachBandOfRowsHoldsOnlyItsCharacters) {
  constexpr std::string_view kLogo = "\xDB\xDC\xDD\xDE\xDF\xB0\xB1\xB2\xFE\x20";
  constexpr std::string_view kFrame = "\xB9\xBB\xBC\xC4\xC8\xC9\xCD\xCE\x2D\xF9\xFA\x20";
  constexpr std::string_view kBlank = "\x20";
  struct Band {
    int first_row;
    int last_row;
    std::string_view characters;
  };
  for (const Band& band :
       {Band{1, 13, kLogo}, Band{14, 18, kBlank}, Band{19, 21, kFrame}, Band{22, 25, kBlank}}) {
    for (int row = band.first_row; row <= band.last_row; ++row) {
      for (int column = 1; column <= kWidth; ++column) {
        const Cell cell = At(row, column);
        EXPECT_NE(band.characters.find(static_cast<char>(cell.character)), std::string_view::npos)
            << "row " << row << ", column " << column << ": " << int{cell.character};
        if (band.first_row == 19) {
          EXPECT_TRUE(cell.attribute == 0x04 || cell.attribute == 0x0C)
              << "row " << row << ", column " << column << ": " << int{cell.attribute};
        }
      }
    }
  }
}

TEST(LogoImage, FrameRowsAboveAndBelowSpanColumnsFourToSeventySeven) {
  for (const int row : {19, 21}) {
    for (int column = 1; column <= kWidth; ++column) {
      if (column < 4 || column > 77) {
        EXPECT_EQ(At(row, column).character, kSpace) << "row " << row << ", column " << column;
      }
    }
    EXPECT_NE(At(row, 4).character, kSpace) << "row " << row;
    EXPECT_NE(At(row, 77).character, kSpace) << "row " << row;
  }
}

// The scroller writes columns 8 to 73 of row 20: the frame must leave them, and the blank
// column on either side, free.
TEST(LogoImage, ScrollerRowHasTheFrameAtItsEndsAndBlanksBetween) {
  for (int column = 1; column <= kWidth; ++column) {
    const bool frame = column <= 6 || column >= 75;
    EXPECT_EQ(At(20, column).character != kSpace, frame) << "column " << column;
  }
}

}  // namespace
