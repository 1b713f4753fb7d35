// SAUCE 00, the metadata record that art files (and FLUMOX.COM) carry at their end: an
// end-of-file byte 1Ah, optionally a comment block, then 128 bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace own_intro {

constexpr size_t kSauceRecordSize = 128;
constexpr uint8_t kEndOfFile = 0x1A;
// The widths of the record's text fields, in characters.
constexpr size_t kSauceTitleWidth = 35;
constexpr size_t kSauceAuthorWidth = 20;
constexpr size_t kSauceGroupWidth = 20;

struct Sauce {
  std::string title;              // up to kSauceTitleWidth characters, code page 437
  std::string author;             // up to kSauceAuthorWidth
  std::string group;              // up to kSauceGroupWidth
  std::string date = "19960203";  // CCYYMMDD
  uint32_t file_size = 0;
  uint8_t data_type = 1;    // character
  uint8_t file_type = 1;    // ANSI
  uint16_t width = 80;      // TInfo1: columns for character screens
  uint16_t height = 25;     // TInfo2: lines
  uint8_t flags = 0;        // bit 0: iCE colours (attribute bit 7 is a bright background)
  std::string font_name{};  // TInfoS: the font the art is drawn in, such as "IBM VGA"
};

constexpr uint8_t kSauceIceColours = 0x01;
constexpr uint8_t kSauceDataTypeCharacter = 1;
constexpr uint8_t kSauceDataTypeBinaryText = 5;
// The file type of a character record for TundraDraw files.
constexpr uint8_t kSauceFileTypeTundra = 8;
constexpr size_t kSauceFontNameWidth = 22;

// The record at the end of `file`, if it has one; `content_size` becomes the length of what
// precedes it, without the comment block and the end-of-file byte.
std::optional<Sauce> ReadSauce(std::span<const uint8_t> file, size_t& content_size);

// The 128 bytes of the record; text fields padded with spaces, cut at their width.
std::vector<uint8_t> SauceRecord(const Sauce& sauce);

}  // namespace own_intro
