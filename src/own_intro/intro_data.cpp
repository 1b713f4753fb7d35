/*
 * Checks the message and the credits and turns them, with the logo screen, into the byte blocks
 * the intro reads, and back. Text is encoded to code page 437 before its length is checked, so
 * that one character is one byte in the blocks. EncodeBlocks, DecodeBlocks and BlocksEndingAt walk
 * the same layout: logo, message, credits, then the optional message row, palette and font that
 * the logo's flags announce. A change to that layout has to be made in all three.
 */
#include "own_intro/intro_data.h"

#include <algorithm>

#include "own_intro/cp437_text.h"
#include "own_intro/input_facts.h"
#include "own_intro/read_file.h"

namespace own_intro {

namespace {

// The logo block's header up to its flags, which are the same for every screen the intro
// shows.
constexpr std::array<uint8_t, assets::kLogoFlagsOffset> kLogoHeader = {
    kColumns, 0, kRows, 0, assets::kLogoCellBytes & 0xFF, assets::kLogoCellBytes >> 8};

// Four lines of a few dozen characters, and perhaps blank lines after them, come nowhere
// near this; a larger file is something else, and is not read to its end.
constexpr size_t kLargestCreditsFile = 64 * 1024;

}  // namespace

// The limit applies to the encoded text, so a letter that takes two bytes in UTF-8 counts once. It
// leaves room for the blank run-in and run-out within the 255 that the message's length byte can
// hold.
std::string MessageFromText(const std::string& utf8) {
  const std::string message = EncodeCodePage437(utf8, "--message");
  if (message.size() > kLongestMessage) {
    throw FactualError({.kind = "too-long",
                        .where = "--message",
                        .values = {{"count", std::to_string(message.size())},
                                   {"most", std::to_string(kLongestMessage)}}});
  }
  return message;
}

std::array<std::string, assets::kCreditLineCount> ReadCredits(const std::string& path) {
  const std::vector<uint8_t> bytes = ReadFileBytes(path, kLargestCreditsFile);
  return CreditsFromText({reinterpret_cast<const char*>(bytes.data()), bytes.size()}, path);
}

std::array<std::string, assets::kCreditLineCount> CreditsFromText(std::string_view text,
                                                                  const std::string& file_name) {
  const std::string path = Printable(file_name);
  std::array<std::string, assets::kCreditLineCount> lines;
  int number = 0;
  for (size_t start = 0; start < text.size();) {
    // Without a further line feed, find returns npos and the minimum makes the end of the text the
    // line's end. "a\nb" so gives two lines, and the start after the second is 4, past the size of
    // 3, which ends the loop. A final line feed adds no line of its own.
    const size_t end = std::min(text.find('\n', start), text.size());
    std::string line(text.substr(start, end - start));
    start = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (number > assets::kCreditLineCount) {
      if (line.find_first_not_of(" \t") == std::string::npos) continue;  // blank lines at the end
      throw FactualError({.kind = "too-many-lines",
                          .where = path + ":" + std::to_string(number),
                          .line = number,
                          .values = {}});
    }
    const std::string where = path + ":" + std::to_string(number);
    std::string encoded = EncodeCodePage437(line, where, number);
    if (encoded.size() > assets::kLongestCreditLine) {
      throw FactualError({.kind = "line-too-long",
                          .where = where,
                          .line = number,
                          .values = {{"count", std::to_string(encoded.size())},
                                     {"most", std::to_string(assets::kLongestCreditLine)}}});
    }
    // The number is 1 to 4 here, so the index stays in the array; lines the text does not have
    // remain empty.
    lines[number - 1] = std::move(encoded);
  }
  return lines;
}

namespace {

// The flags of the logo block: iCE colours, and which of the blocks after the credits are
// there. The message's own row goes into the blocks only when it is not the default row, so
// that the program's own blocks stay as they were.
uint8_t LogoFlags(const IntroData& data) {
  return static_cast<uint8_t>(
      (data.ice_colours ? assets::kLogoIceColours : 0) |
      (data.message_row != assets::kDefaultMessageRow ? assets::kLogoHasMessageRow : 0) |
      (data.palette ? assets::kLogoHasPalette : 0) | (data.font ? assets::kLogoHasFont : 0));
}

// The length of the blocks after the credits that the flags say are there.
size_t BytesAfterCredits(uint8_t flags) {
  // These sizes must match what EncodeBlocks appends after the credits, or BlocksEndingAt would no
  // longer recognise its blocks.
  return ((flags & assets::kLogoHasMessageRow) != 0 ? 1 : 0) +
         ((flags & assets::kLogoHasPalette) != 0 ? assets::kPaletteBytes : 0) +
         ((flags & assets::kLogoHasFont) != 0 ? assets::kFontBytes : 0);
}

}  // namespace

std::vector<uint8_t> EncodeBlocks(const IntroData& data) {
  std::vector<uint8_t> bytes(kLogoHeader.begin(), kLogoHeader.end());
  const uint8_t flags = LogoFlags(data);
  // The header array is exactly kLogoFlagsOffset bytes long, so the flags pushed next land at the
  // offset where the readers look for them.
  bytes.push_back(flags);
  bytes.push_back(0);
  for (const Cell& cell : data.logo) {
    bytes.push_back(cell.character);
    bytes.push_back(cell.attribute);
  }
  const std::string text = std::string(assets::kMessageRunIn, ' ') + data.message +
                           std::string(assets::kMessageRunOut, ' ');
  // The length byte counts the blanks too. A message of kLongestMessage characters makes it
  // exactly 255; a longer one would not fit the byte, so the message must have been checked before
  // it gets here.
  bytes.push_back(static_cast<uint8_t>(text.size()));
  bytes.insert(bytes.end(), text.begin(), text.end());
  for (size_t line = 0; line < data.credits.size(); ++line) {
    bytes.push_back(kCreditRows[line]);
    bytes.push_back(static_cast<uint8_t>(data.credits[line].size()));
    bytes.insert(bytes.end(), data.credits[line].begin(), data.credits[line].end());
  }
  if ((flags & assets::kLogoHasMessageRow) != 0) {
    bytes.push_back(static_cast<uint8_t>(data.message_row));
  }
  if (data.palette) bytes.insert(bytes.end(), data.palette->begin(), data.palette->end());
  if (data.font) bytes.insert(bytes.end(), data.font->begin(), data.font->end());
  return bytes;
}

// There is no size to check against: the lengths in the bytes are followed as they stand, so the
// caller must pass complete blocks, such as EncodeBlocks makes or BlocksEndingAt has accepted.
IntroData DecodeBlocks(const uint8_t* blocks) {
  IntroData data;
  data.ice_colours = (blocks[assets::kLogoFlagsOffset] & assets::kLogoIceColours) != 0;
  for (int cell = 0; cell < kCellCount; ++cell) {
    data.logo[cell] = {blocks[assets::kLogoHeaderSize + cell * 2],
                       blocks[assets::kLogoHeaderSize + cell * 2 + 1]};
  }
  const uint8_t* text = blocks + assets::kLogoBlockSize;
  const size_t padding = assets::kMessageRunIn + assets::kMessageRunOut;
  // A text shorter than its padding leaves the message empty; the subtraction below would
  // otherwise wrap around to a huge length.
  if (text[0] >= padding) {
    const uint8_t* first = text + 1 + assets::kMessageRunIn;
    data.message.assign(first, first + (text[0] - padding));
  }
  // Moves on by the stored length, padding included. Each credit is then a row, a length and the
  // text; the row is passed over, since EncodeBlocks takes the rows from kCreditRows.
  const uint8_t* line = text + 1 + text[0];
  for (std::string& credit : data.credits) {
    credit.assign(line + 2, line + 2 + line[1]);
    line += 2 + line[1];
  }
  const uint8_t flags = blocks[assets::kLogoFlagsOffset];
  // The optional parts have no marks of their own, so they must be read in the order they were
  // written, each moving the pointer to the next.
  if ((flags & assets::kLogoHasMessageRow) != 0) data.message_row = *line++;
  if ((flags & assets::kLogoHasPalette) != 0) {
    data.palette.emplace();
    std::copy_n(line, data.palette->size(), data.palette->begin());
    line += data.palette->size();
  }
  if ((flags & assets::kLogoHasFont) != 0) {
    data.font.emplace();
    std::copy_n(line, data.font->size(), data.font->begin());
  }
  return data;
}

std::optional<size_t> BlocksEndingAt(std::span<const uint8_t> bytes, size_t start) {
  // The extra 1 is the message's length byte, which is read before the next bounds check.
  if (start + assets::kLogoBlockSize + 1 > bytes.size() ||
      !std::equal(kLogoHeader.begin(), kLogoHeader.end(), bytes.begin() + start)) {
    return std::nullopt;
  }
  size_t at = start + assets::kLogoBlockSize;
  // A length byte can carry the position past the end. That is harmless here, as the position is
  // compared with the size before it is used to read again. A message length of 200 moves it by
  // 201.
  at += 1 + bytes[at];
  for (int line = 0; line < assets::kCreditLineCount; ++line) {
    if (at + 2 > bytes.size()) return std::nullopt;
    at += 2 + bytes[at + 1];
  }
  at += BytesAfterCredits(bytes[start + assets::kLogoFlagsOffset]);
  // Only an exact end counts: a single byte left over or lacking means that the header matched by
  // chance or the blocks are cut short.
  if (at != bytes.size()) return std::nullopt;
  return at - start;
}

}  // namespace own_intro
