// The intro's data: the logo screen, the scroller's message and the credits, in blocks that
// follow one another at the end of FLUMOX.COM. A program can so be remade with another screen
// of art and other words without compiling (flumox96 --make-com).
//
//   logo     width 80, height 25, cell bytes 4000 and flags, each 16-bit little-endian; then
//            the 2000 text cells, character then attribute, row by row from the top left.
//            Flag bit 0 is iCE colours: attribute bit 7 selects a bright background
//            instead of blinking the character.
//   message  its length, then the scroller's text, blank run-in and run-out included
//   credits  four lines, each its screen row, its length, then its characters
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
constexpr uint16_t kLogoCellBytes = 4000;
constexpr uint16_t kLogoBlockSize = kLogoHeaderSize + kLogoCellBytes;
constexpr int kCreditLineCount = 4;
// The blank columns the message scrolls in from and out to, which the message block holds.
constexpr uint8_t kMessageRunIn = 65;
constexpr uint8_t kMessageRunOut = 9;
// The longest credit line: a full row of the screen.
constexpr uint8_t kLongestCreditLine = 80;
// Room for the largest blocks: the logo, a message of 255 characters and four full rows.
constexpr uint16_t kIntroBlocksCapacity =
    kLogoBlockSize + 1 + 255 + kCreditLineCount * (2 + kLongestCreditLine);
// The DOS program's linker script keeps this room by number.
static_assert(kIntroBlocksCapacity == 4592, "src/platform/dos/flumox.ld keeps 4592 bytes");

// The blocks the program was built with.
extern const uint8_t DefaultIntroBlocks[];
// The blocks the intro reads: the program's own, unless a player has put others in place
// for a run.
extern const uint8_t* IntroBlocks;

inline bool LogoHasIceColours() {
  return (IntroBlocks[kLogoFlagsOffset] & kLogoIceColours) != 0;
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

}  // namespace assets
