// XBin: a header with the size, then its own palette and font if it has them, then the cells,
// stored as they are or in runs.
#include <algorithm>
#include <utility>

#include "own_intro/art_bytes.h"
#include "own_intro/errors.h"

namespace own_intro {

namespace {

constexpr size_t kHeaderSize = 11;
constexpr uint8_t kPalette = 0x01;
constexpr uint8_t kFont = 0x02;
constexpr uint8_t kCompressed = 0x04;
constexpr uint8_t kNonBlink = 0x08;
constexpr uint8_t kFiveHundredTwelveCharacters = 0x10;

// The format's picture is its width times its height of cells; what follows them (a second
// SAUCE record, an editor's padding) is no part of it, and is said once.
void WarnOfBytesAfterCells(size_t extra, size_t offset, const std::string& path, Art& art) {
  if (extra == 0) return;
  art.warnings.push_back(AtOffset(path, offset) + std::to_string(extra) +
                         " bytes after the last cell, which are no part of the picture");
}

// XBin's run-length compression: a count byte whose top two bits say what repeats (nothing,
// the character, the attribute, or both), then the cells of a run of up to 64.
// Returns the cells and how many bytes of `data` they took.
std::pair<std::vector<uint8_t>, size_t> Decompress(std::span<const uint8_t> data, size_t cell_count,
                                                   size_t offset, const std::string& path) {
  std::vector<uint8_t> cells;
  size_t at = 0;
  const auto take = [&]() {
    if (at >= data.size()) {
      throw UsageError(AtOffset(path, offset + at) + "the compressed cells end early");
    }
    return data[at++];
  };
  while (cells.size() < cell_count * 2) {
    const uint8_t count_byte = take();
    const int kind = count_byte >> 6;
    const int count = (count_byte & 0x3F) + 1;
    const uint8_t character = kind == 1 || kind == 3 ? take() : 0;
    const uint8_t attribute = kind == 2 || kind == 3 ? take() : 0;
    for (int cell = 0; cell < count; ++cell) {
      cells.push_back(kind == 1 || kind == 3 ? character : take());
      cells.push_back(kind == 2 || kind == 3 ? attribute : take());
    }
  }
  if (cells.size() > cell_count * 2) {
    throw UsageError(AtOffset(path, offset + at) + "a compressed run goes past the last cell");
  }
  return {std::move(cells), at};
}

}  // namespace

void ReadXBin(std::span<const uint8_t> content, const std::string& path, Art& art) {
  if (content.size() < kHeaderSize ||
      !std::equal(content.begin(), content.begin() + 5, "XBIN\x1A")) {
    throw UsageError(AtOffset(path, 0) + "no XBin header");
  }
  const uint16_t width = Little16(content, 5);
  const uint16_t height = Little16(content, 7);
  const uint8_t font_height = content[9];
  const uint8_t flags = content[10];
  if (width == 0 || height == 0) {
    throw UsageError(AtOffset(path, 5) + std::to_string(width) + "x" + std::to_string(height) +
                     " cells, an empty picture");
  }
  const size_t cell_count = size_t{width} * height;
  if (cell_count > kLargestCanvas) {
    throw UsageError(AtOffset(path, 5) + std::to_string(width) + "x" + std::to_string(height) +
                     " cells, more than " + std::to_string(kLargestCanvas));
  }
  art.ice_colours |= (flags & kNonBlink) != 0;
  size_t at = kHeaderSize;
  const auto need = [&](size_t size, const char* what) {
    if (content.size() - at < size) throw UsageError(AtOffset(path, at) + what + " ends early");
    const std::span<const uint8_t> part = content.subspan(at, size);
    at += size;
    return part;
  };
  if (flags & kPalette) art.palette = PaletteFrom(need(std::tuple_size_v<Palette>, "the palette"));
  if (flags & kFont) {
    if (flags & kFiveHundredTwelveCharacters) {
      throw UsageError(AtOffset(path, 10) +
                       "a font of 512 characters; a VGA text screen shows 256");
    }
    if (font_height != kGlyphHeight) {
      throw UsageError(AtOffset(path, 9) + "a font " + std::to_string(font_height) +
                       " lines high; the intro's characters are 16");
    }
    art.font = FontFrom(need(std::tuple_size_v<Font>, "the font"));
  }
  const std::span<const uint8_t> data = content.subspan(at);
  if (flags & kCompressed) {
    const auto [cells, used] = Decompress(data, cell_count, at, path);
    SetCellPairs(cells, width, path, art);
    WarnOfBytesAfterCells(data.size() - used, at + used, path, art);
    return;
  }
  if (data.size() < cell_count * 2) {
    throw UsageError(path + ": " + std::to_string(data.size()) + " bytes of cells after the " +
                     "header, " + std::to_string(cell_count * 2) + " for " + std::to_string(width) +
                     "x" + std::to_string(height));
  }
  SetCellPairs(data.first(cell_count * 2), width, path, art);
  WarnOfBytesAfterCells(data.size() - cell_count * 2, at + cell_count * 2, path, art);
}

}  // namespace own_intro
