// The intro's data: the logo screen, the scroller's message and the credits, in blocks that
// follow one another at the end of FLUMOX.COM. A program can so be remade with another screen
// of art and other words without compiling (flumox96 --make-com).
//
//   logo     width 80, height 25, cell bytes 4000 and flags, each 16-bit little-endian; then
//            the 2000 text cells, character then attribute, row by row from the top left.
//            Flag bit 0 is iCE colours: attribute bit 7 selects a bright background
//            instead of blinking the character. Bits 1-3 say which of the blocks after the
//            credits are there.
//   message  its length, then the scroller's text, blank run-in and run-out included
//   credits  four lines, each its screen row, its length, then its characters
//   row      (flag bit 1) the screen row the message runs on, 1-25; row 20 without it
//   palette  (flag bit 2) red, green and blue of text colours 0-15, each 0-63; colour 0 is
//            not shown, as the raster's bars take its DAC entry
//   font     (flag bit 3) 256 glyphs of 16 lines, bit 7 the leftmost dot
//
// A length byte followed by that many characters is how a ShortString begins, so the texts
// are read where they lie; nothing reads a text past its own length.
#pragma once

#include <stdint.h>

#include "platform/short_string.h"

namespace assets {

constexpr uint16_t kLogoHeaderSize = 8;
constexpr uint16_t kLogoFlagsOffset = 6;
constexpr uint16_t kLogoIceColours = 0x0001;
constexpr uint16_t kLogoHasMessageRow = 0x0002;
constexpr uint16_t kLogoHasPalette = 0x0004;
constexpr uint16_t kLogoHasFont = 0x0008;
constexpr uint16_t kLogoCellBytes = 4000;
constexpr uint16_t kLogoBlockSize = kLogoHeaderSize + kLogoCellBytes;
constexpr int kCreditLineCount = 4;
// The blank columns the message scrolls in from and out to, which the message block holds.
constexpr uint8_t kMessageRunIn = 65;
constexpr uint8_t kMessageRunOut = 9;
// The longest credit line: a full row of the screen.
constexpr uint8_t kLongestCreditLine = 80;
constexpr int16_t kDefaultMessageRow = 20;
constexpr uint16_t kPaletteBytes = 16 * 3;
constexpr uint16_t kFontBytes = 256 * 16;
// Room for the largest blocks: the logo, a message of 255 characters, four full rows, the
// message's row, a palette and a font.
constexpr uint16_t kIntroBlocksCapacity = kLogoBlockSize + 1 + 255 +
                                          kCreditLineCount * (2 + kLongestCreditLine) + 1 +
                                          kPaletteBytes + kFontBytes;
// The DOS program's linker script keeps this room by number.
static_assert(kIntroBlocksCapacity == 8737, "src/platform/dos/flumox.ld keeps 8737 bytes");

// The blocks the program was built with.
extern const uint8_t kDefaultIntroBlocks[];
// The blocks the intro reads: the program's own, unless a player has put others in place
// for a run.
extern const uint8_t* IntroBlocks;

inline bool LogoFlag(uint16_t flag) {
  return (IntroBlocks[kLogoFlagsOffset] & flag) != 0;
}
inline bool LogoHasIceColours() {
  return LogoFlag(kLogoIceColours);
}

inline const uint8_t* LogoCells() {
  return IntroBlocks + kLogoHeaderSize;
}

inline const uint8_t* MessageBlock() {
  return IntroBlocks + kLogoBlockSize;
}

inline const platform::ShortString& ScrollText() {
  return *reinterpret_cast<const platform::ShortString*>(MessageBlock());
}

inline const uint8_t* CreditsBlock() {
  return MessageBlock() + 1 + MessageBlock()[0];
}

// A credit line: its row, then its text as a ShortString begins.
inline uint8_t CreditRow(const uint8_t* line) {
  return line[0];
}
inline const platform::ShortString& CreditText(const uint8_t* line) {
  return *reinterpret_cast<const platform::ShortString*>(line + 1);
}
inline const uint8_t* NextCreditLine(const uint8_t* line) {
  return line + 2 + line[1];
}

// The blocks after the credits, those the flags say are there, in their order.
inline const uint8_t* BlocksAfterCredits() {
  const uint8_t* line = CreditsBlock();
  for (int at = 0; at < kCreditLineCount; ++at) line = NextCreditLine(line);
  return line;
}

inline int16_t MessageRow() {
  return LogoFlag(kLogoHasMessageRow) ? BlocksAfterCredits()[0] : kDefaultMessageRow;
}

// The art's own palette and font, or null where the art has none.
inline const uint8_t* OwnPalette() {
  if (!LogoFlag(kLogoHasPalette)) return nullptr;
  return BlocksAfterCredits() + (LogoFlag(kLogoHasMessageRow) ? 1 : 0);
}
inline const uint8_t* OwnFont() {
  if (!LogoFlag(kLogoHasFont)) return nullptr;
  return BlocksAfterCredits() + (LogoFlag(kLogoHasMessageRow) ? 1 : 0) +
         (LogoFlag(kLogoHasPalette) ? kPaletteBytes : 0);
}

}  // namespace assets
