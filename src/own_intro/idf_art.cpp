// iCE Draw (IDF): a header with the picture's corners, the cells with runs compressed, then
// a font and a palette at the end. iCE Draw draws in iCE colours.
#include <algorithm>

#include "own_intro/art_bytes.h"
#include "own_intro/errors.h"

namespace own_intro {

namespace {

constexpr size_t kHeaderSize = 12;
constexpr size_t kTrailerSize = std::tuple_size_v<Font> + std::tuple_size_v<Palette>;

}  // namespace

void ReadIdf(std::span<const uint8_t> content, const std::string& path, Art& art) {
  if (content.size() < kHeaderSize || content[0] != 0x04 ||
      !std::equal(content.begin() + 1, content.begin() + 3, "1.") ||
      (content[3] != '3' && content[3] != '4')) {
    throw UsageError(AtOffset(path, 0) + "no iCE Draw header (04h \"1.4\")");
  }
  if (content.size() < kHeaderSize + kTrailerSize) {
    throw UsageError(path + ": " + std::to_string(content.size()) +
                     " bytes, too few for the font and palette an iCE Draw file ends with");
  }
  // The corners are the first and last column and row, counted from 0; the width is what
  // lays out the cells, the height follows from them.
  const uint16_t first_column = Little16(content, 4);
  const uint16_t last_column = Little16(content, 8);
  if (last_column < first_column) {
    throw UsageError(AtOffset(path, 8) + "the last column comes before the first");
  }
  const int columns = last_column - first_column + 1;
  const size_t end = content.size() - kTrailerSize;
  // Cells come as character/attribute pairs; the pair 01h 00h starts a run: a 16-bit count,
  // then the pair that repeats.
  std::vector<uint8_t> pairs;
  for (size_t at = kHeaderSize; at < end;) {
    if (end - at < 2) throw UsageError(AtOffset(path, at) + "half a cell before the font");
    if (content[at] == 0x01 && content[at + 1] == 0x00) {
      if (end - at < 6) throw UsageError(AtOffset(path, at) + "a run that ends early");
      const uint16_t count = Little16(content, at + 2);
      if (pairs.size() / 2 + count > kLargestCanvas) {
        throw UsageError(AtOffset(path, at) + "more than " + std::to_string(kLargestCanvas) +
                         " cells");
      }
      for (uint16_t cell = 0; cell < count; ++cell) {
        pairs.insert(pairs.end(), {content[at + 4], content[at + 5]});
      }
      at += 6;
    } else {
      pairs.insert(pairs.end(), {content[at], content[at + 1]});
      at += 2;
    }
  }
  art.font = FontFrom(content.subspan(end));
  art.palette = PaletteFrom(content.subspan(end + std::tuple_size_v<Font>));
  art.ice_colours = true;
  SetCellPairs(pairs, columns, path, art);
}

}  // namespace own_intro
