/*
 * Converts between the SAUCE record's bytes and the Sauce struct. ReadSauce decodes the fields at
 * fixed offsets, then steps back over the comment block and the end-of-file byte to find where the
 * art ends. SauceRecord appends the fields one after another without using the offsets, so its
 * order and widths must agree with them.
 */
#include "own_intro/sauce.h"

#include <algorithm>

namespace own_intro {

namespace {

constexpr size_t kCommentLineSize = 64;

// Field offsets in the record.
constexpr size_t kTitle = 7, kAuthor = 42, kGroup = 62, kDate = 82, kFileSize = 90;
constexpr size_t kDataType = 94, kFileType = 95, kTInfo1 = 96, kTInfo2 = 98, kComments = 104;
constexpr size_t kFlags = 105, kTInfoS = 106;

// Trims the padding at the end only; a field of nothing but padding gives an empty string. Zeros
// inside the text stay, which is why the font name is cut separately.
std::string Text(std::span<const uint8_t> record, size_t offset, size_t width) {
  std::string text(record.begin() + offset, record.begin() + offset + width);
  // The standard pads text fields with spaces, but some writers pad them with zeros.
  const size_t end = text.find_last_not_of(std::string(" \0", 2));
  return end == std::string::npos ? "" : text.substr(0, end + 1);
}

// Low byte first: 50h 00h gives 80. The width may be at most 4, the size of the result.
uint32_t Little(std::span<const uint8_t> record, size_t offset, size_t width) {
  uint32_t value = 0;
  for (size_t byte = 0; byte < width; ++byte)
    value |= uint32_t{record[offset + byte]} << (8 * byte);
  return value;
}

}  // namespace

std::optional<Sauce> ReadSauce(std::span<const uint8_t> file, size_t& content_size) {
  // Set before the checks, so that a file without a record counts as content from end to end.
  content_size = file.size();
  if (file.size() < kSauceRecordSize) return std::nullopt;
  const std::span<const uint8_t> record = file.last(kSauceRecordSize);
  if (!std::equal(record.begin(), record.begin() + 7, "SAUCE00")) return std::nullopt;
  Sauce sauce;
  sauce.title = Text(record, kTitle, kSauceTitleWidth);
  sauce.author = Text(record, kAuthor, kSauceAuthorWidth);
  sauce.group = Text(record, kGroup, kSauceGroupWidth);
  sauce.date = Text(record, kDate, 8);
  sauce.file_size = Little(record, kFileSize, 4);
  sauce.data_type = record[kDataType];
  sauce.file_type = record[kFileType];
  sauce.width = static_cast<uint16_t>(Little(record, kTInfo1, 2));
  sauce.height = static_cast<uint16_t>(Little(record, kTInfo2, 2));
  sauce.flags = record[kFlags];
  // The font name ends at its first zero.
  sauce.font_name = Text(record, kTInfoS, kSauceFontNameWidth);
  sauce.font_name = sauce.font_name.substr(0, sauce.font_name.find('\0'));
  size_t end = file.size() - kSauceRecordSize;
  // Two comment lines make a block of 2 * 64 + 5 = 133 bytes, the 5 being its "COMNT" mark. A
  // block that does not fit or lacks the mark is left in the content.
  const size_t comments = size_t{record[kComments]} * kCommentLineSize + 5;
  if (record[kComments] > 0 && end >= comments &&
      std::equal(file.begin() + (end - comments), file.begin() + (end - comments) + 5, "COMNT")) {
    end -= comments;
  }
  // The end-of-file byte stands before the comment block, so it is looked for after that is taken
  // off. Only one is removed.
  if (end > 0 && file[end - 1] == kEndOfFile) --end;
  content_size = end;
  return sauce;
}

std::vector<uint8_t> SauceRecord(const Sauce& sauce) {
  std::vector<uint8_t> record;
  const auto text = [&](const std::string& value, size_t width) {
    for (size_t at = 0; at < width; ++at) record.push_back(at < value.size() ? value[at] : ' ');
  };
  const auto number = [&](uint32_t value, size_t width) {
    for (size_t at = 0; at < width; ++at) {
      // Shifting a 32-bit value by 32 or more is undefined, hence the zero for bytes past the
      // fourth.
      record.push_back(at < 4 ? static_cast<uint8_t>(value >> (8 * at)) : 0);
    }
  };
  text("SAUCE00", 7);
  text(sauce.title, kSauceTitleWidth);
  text(sauce.author, kSauceAuthorWidth);
  text(sauce.group, kSauceGroupWidth);
  text(sauce.date, 8);
  number(sauce.file_size, 4);
  number(sauce.data_type, 1);
  number(sauce.file_type, 1);
  number(sauce.width, 2);
  number(sauce.height, 2);
  number(0, 4);  // TInfo3, TInfo4
  number(0, 1);  // comment lines
  number(sauce.flags, 1);
  // The font name is padded with zeros, unlike the other text fields.
  for (size_t at = 0; at < kSauceFontNameWidth; ++at) {
    record.push_back(at < sauce.font_name.size() ? sauce.font_name[at] : 0);
  }
  return record;
}

}  // namespace own_intro
