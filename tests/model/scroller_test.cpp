// The scroller's window on row 20 as its position runs through a pass.
#include "intro/scroller.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "helpers/intro_blocks_view.h"
#include "own_intro/intro_blocks_in_place.h"
#include "own_intro/intro_data.h"
#include "platform/console.h"
#include "platform/emulated/machine/machine.h"

namespace {

using namespace platform::emulated;

class ScrollerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::RuntimeStartup();
    platform::ConsoleStartup();
    platform::TextAttribute = 0x1F;  // the background must survive the colour changes
    // Row 20 marked so that every cell the scroller leaves alone stays recognisable.
    for (int column = 0; column < 80; ++column) {
      machine_.WriteMemory(kRow20 + column * 2, '#');
      machine_.WriteMemory(kRow20 + column * 2 + 1, 0x4C);
    }
    intro::StartScroller();
  }

  void Tick() {
    platform::PlaceCursor(8, 20);
    intro::ScrollerTick();
  }
  void DrawAt(int16_t position) {
    intro::ScrollPos = position;
    intro::FrameTick = 3;
    Tick();
  }
  std::string Window() const {
    std::string text;
    for (int column = 1; column <= 80; ++column)
      text += static_cast<char>(machine_.TextMemory()[19 * 160 + (column - 1) * 2]);
    return text;
  }
  uint8_t Attribute(int column) const {
    return machine_.TextMemory()[19 * 160 + (column - 1) * 2 + 1];
  }

  static constexpr uint32_t kRow20 = 0xB8000 + 19 * 160;
  Machine machine_;
  MachineScope scope_{machine_};
};

std::string Message(int from, int count) {
  const std::string text = testing_support::ScrollText();
  return from > static_cast<int>(text.size()) ? "" : text.substr(from - 1, count);
}

// The words of the message source, run in from the right edge of the 66-column window by 65
// blanks and out past its left edge by 9 more.
TEST_F(ScrollerTest, TextIsTheMessageSourceBetweenBlanks) {
  std::ifstream source(MESSAGE_SOURCE_PATH);
  std::string message;
  std::getline(source, message);
  ASSERT_FALSE(message.empty()) << MESSAGE_SOURCE_PATH;
  EXPECT_EQ(testing_support::ScrollText(), std::string(65, ' ') + message + std::string(9, ' '));
}

TEST_F(ScrollerTest, WindowThroughAPass) {
  struct Case {
    int16_t position;
    // Columns 1 to 80 of row 20 afterwards; '#' marks cells left alone.
    std::string row;
  };
  const std::string frame_left(7, '#'), frame_right(7, '#');
  const Case cases[] = {
      {1, frame_left + std::string(65, ' ') + "F" + frame_right},
      {66, frame_left + Message(66, 66) + frame_right},
      {122, frame_left + Message(122, 66) + frame_right},
      {123, frame_left + Message(123, 65) + "#" + frame_right},
      {179, frame_left + std::string(9, ' ') + std::string(57, '#') + frame_right},
      {187, frame_left + " " + std::string(65, '#') + frame_right},
      {188, std::string(80, '#')},
      {259, std::string(80, '#')},
  };
  for (const Case& c : cases) {
    SetUp();
    DrawAt(c.position);
    EXPECT_EQ(Window(), c.row) << "ScrollPos " << c.position;
  }
  EXPECT_EQ(Message(66, 1), "F");
}

TEST_F(ScrollerTest, BandsAreDarkGreyLightGreyDarkGreyOnTheStartBackground) {
  DrawAt(100);
  for (int column = 8; column <= 73; ++column) {
    const uint8_t expected = (column <= 17 || column >= 64) ? 0x18 : 0x17;
    EXPECT_EQ(Attribute(column), expected) << column;
  }
  EXPECT_EQ(Attribute(7), 0x4C);
  EXPECT_EQ(Attribute(74), 0x4C);
  EXPECT_EQ(platform::TextAttribute, 0x18);
  const uint16_t cursor = machine_.BiosWord(0x50);
  EXPECT_EQ(cursor & 0xFF, 73);  // column 74, counted from 0
}

TEST_F(ScrollerTest, DrawsInEveryThirdTickAndWrapsAfter259) {
  Tick();
  Tick();
  EXPECT_EQ(Window(), std::string(80, '#'));
  EXPECT_EQ(intro::ScrollPos, 1);
  Tick();
  EXPECT_EQ(Window().substr(72, 1), "F");
  EXPECT_EQ(intro::ScrollPos, 2);
  EXPECT_EQ(intro::FrameTick, 1);
  for (int tick = 0; tick < 3 * 257; ++tick) Tick();
  EXPECT_EQ(intro::ScrollPos, 259);
  for (int tick = 0; tick < 3; ++tick) Tick();
  EXPECT_EQ(intro::ScrollPos, 1);
}

}  // namespace

namespace {

// Blocks with another message and otherwise the intro's own.
std::vector<uint8_t> BlocksWithMessage(const std::string& message) {
  own_intro::IntroData data = own_intro::DecodeBlocks(assets::kDefaultIntroBlocks);
  data.message = message;
  return own_intro::EncodeBlocks(data);
}

TEST_F(ScrollerTest, AnotherMessageRunsOverItsOwnLengthAndWrapsAsTheDefaultDoes) {
  const std::vector<uint8_t> blocks = BlocksWithMessage("Our own words");
  const own_intro::IntroBlocksInPlace in_place(blocks);
  // A pass is 65 blank columns, the 13 characters and 9 more blanks, 87 steps in all, and
  // then the 72 blank steps follow.
  const std::string frame_left(7, '#'), frame_right(7, '#');
  DrawAt(1);
  EXPECT_EQ(Window(), frame_left + std::string(65, ' ') + "O" + frame_right);
  SetUp();
  DrawAt(66);
  EXPECT_EQ(Window(), frame_left + "Our own words" + std::string(9, ' ') + std::string(44, '#') +
                          frame_right);
  SetUp();
  DrawAt(88);
  EXPECT_EQ(Window(), std::string(80, '#')) << "past the text, nothing is written";
  DrawAt(159);
  EXPECT_EQ(intro::ScrollPos, 1);
  DrawAt(158);
  EXPECT_EQ(intro::ScrollPos, 159);
}

}  // namespace
