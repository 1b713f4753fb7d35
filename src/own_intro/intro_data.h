// What the intro shows that is not code: the logo screen, the scroller's message and the
// credits, and their blocks as the intro reads them (assets/intro_blocks.h).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "assets/intro_blocks.h"
#include "own_intro/screen.h"

namespace own_intro {

// The longest message: a text of 255 characters with the blank run-in and run-out.
constexpr size_t kLongestMessage = 255 - assets::kMessageRunIn - assets::kMessageRunOut;
// The screen rows of the credit lines, the third row left empty.
constexpr std::array<uint8_t, assets::kCreditLineCount> kCreditRows = {1, 2, 4, 5};

struct IntroData {
  Screen logo;
  // Attribute bit 7 of the logo selects a bright background instead of blinking.
  bool ice_colours = false;
  std::string message;                                        // code page 437
  std::array<std::string, assets::kCreditLineCount> credits;  // code page 437
  // The screen row the message runs on, 1-25.
  int message_row = assets::kDefaultMessageRow;
  // The art's own font and colours; colour 0 of the palette is not shown.
  std::optional<Font> font;
  std::optional<Palette> palette;
};

// The message given on the command line, checked; throws UsageError.
std::string MessageFromText(const std::string& utf8);
// Up to four lines of UTF-8 text; missing lines are empty. Throws UsageError naming the
// file and the line.
std::array<std::string, assets::kCreditLineCount> ReadCredits(const std::string& path);
// The same for the text of a whole file, named `path` in messages.
std::array<std::string, assets::kCreditLineCount> CreditsFromText(std::string_view text,
                                                                  const std::string& path);

std::vector<uint8_t> EncodeBlocks(const IntroData& data);
// Reads back blocks that EncodeBlocks wrote; the build writes the program's own blocks
// with EncodeBlocks as well.
IntroData DecodeBlocks(const uint8_t* blocks);
// The length of the blocks that start at `start`, if they are blocks of the intro's that
// end exactly at the end of `bytes`.
std::optional<size_t> BlocksEndingAt(std::span<const uint8_t> bytes, size_t start);

}  // namespace own_intro
