// BIN and XBin: the cells as text memory holds them, bare or behind XBin's header.
#include <algorithm>

#include "loader/art_file.h"
#include "loader/errors.h"

namespace loader {

namespace {

constexpr size_t kRowBytes = kColumns * 2;

// Rows of cells from the top; rows the art does not reach stay blank.
Screen FromRows(std::span<const uint8_t> cells) {
  // The index is not checked, so callers must pass at most kCellCount cells in rows of 80. Cell
  // 160 is then row 2, column 0.
  Screen screen;
  for (size_t cell = 0; cell < cells.size() / 2; ++cell) {
    screen[cell] = {cells[cell * 2], cells[cell * 2 + 1]};
  }
  return screen;
}

// Little-endian: bytes 50h 00h give 80. The caller makes sure that at + 1 is inside the span.
uint16_t Word(std::span<const uint8_t> bytes, size_t at) {
  return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// Wording for error messages, such as "offset 10"; it reads no data.
std::string Byte(size_t offset) {
  return "offset " + std::to_string(offset);
}

namespace xbin {
// Five signature bytes, width at 5, height at 7, a byte at 9 that is not used here, and the flags
// at 10.
constexpr size_t kHeaderSize = 11;
constexpr uint8_t kPalette = 0x01;
constexpr uint8_t kFont = 0x02;
constexpr uint8_t kCompressed = 0x04;
constexpr uint8_t kNonBlink = 0x08;
constexpr uint8_t kFiveHundredTwelveCharacters = 0x10;
}  // namespace xbin

// XBin's run-length compression: a count byte whose top two bits say what repeats (nothing,
// the character, the attribute, or both), then the cells of a run of up to 64.
std::vector<uint8_t> Decompress(std::span<const uint8_t> data, size_t cell_count, size_t offset,
                                const std::string& path) {
  // `offset` is where the data starts in the file, so that messages give file positions. C2h 41h
  // 1Fh has kind 3 and count 2 + 1, which makes three cells of character 41h with attribute 1Fh. A
  // count byte of 01h has kind 0 and is followed by two plain pairs.
  std::vector<uint8_t> cells;
  size_t at = 0;
  // Every read of the data goes through here, so a run cut short by the end of the file throws.
  const auto take = [&]() {
    if (at >= data.size()) {
      throw UsageError(path + ": " + Byte(offset + at) + ": the compressed cells end early");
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
      // What repeats was taken once before the loop; the other half is read anew for each cell.
      // The character has to come before the attribute, as in the file.
      cells.push_back(kind == 1 || kind == 3 ? character : take());
      cells.push_back(kind == 2 || kind == 3 ? attribute : take());
    }
  }
  // The loop tests the size only between runs, so the last run can overshoot by up to 63 cells.
  if (cells.size() > cell_count * 2) {
    throw UsageError(path + ": " + Byte(offset + at) +
                     ": a compressed run goes past the last cell");
  }
  if (at != data.size()) {
    throw UsageError(path + ": " + Byte(offset + at) + ": data after the last cell");
  }
  return cells;
}

}  // namespace

// Fewer than 25 rows are accepted if they are whole: 320 bytes fill two rows, and an empty file
// fills none. The upper limit keeps FromRows() inside the screen.
Screen ReadBin(std::span<const uint8_t> content, const std::string& path) {
  if (content.size() > kCellCount * 2) {
    throw UsageError(path + ": " + std::to_string(content.size()) + " bytes, more than the " +
                     std::to_string(kCellCount * 2) + " of an 80x25 screen");
  }
  if (content.size() % kRowBytes != 0) {
    throw UsageError(path + ": " + std::to_string(content.size()) +
                     " bytes, not whole rows of 160 (80 cells)");
  }
  return FromRows(content);
}

Screen ReadXBin(std::span<const uint8_t> content, const std::string& path, bool& ice_colours) {
  // This size test also covers the reads of width, height and flags below.
  if (content.size() < xbin::kHeaderSize ||
      !std::equal(content.begin(), content.begin() + 5, "XBIN\x1A")) {
    throw UsageError(path + ": " + Byte(0) + ": no XBin header");
  }
  const uint16_t width = Word(content, 5);
  const uint16_t height = Word(content, 7);
  const uint8_t flags = content[10];
  // In an XBin file a palette and a font lie between the header and the cells. As both are
  // refused, the cells can be taken to start right after the header.
  if (flags & xbin::kFont) {
    throw UsageError(path + ": " + Byte(10) +
                     ": the art has its own font; the intro shows the "
                     "VGA's");
  }
  if (flags & xbin::kPalette) {
    throw UsageError(path + ": " + Byte(10) +
                     ": the art has its own palette; the intro shows "
                     "the VGA's");
  }
  if (flags & xbin::kFiveHundredTwelveCharacters) {
    throw UsageError(path + ": " + Byte(10) + ": 512 characters; the intro shows 256");
  }
  // FromRows() depends on this: a width of 80 makes file rows match screen rows, and 25 rows at
  // most keep the cells within the screen.
  if (width != kColumns || height == 0 || height > kRows) {
    throw UsageError(path + ": " + Byte(5) + ": " + std::to_string(width) + "x" +
                     std::to_string(height) +
                     " cells; the intro shows 80 columns and up to 25 rows");
  }
  ice_colours = (flags & xbin::kNonBlink) != 0;
  const size_t cell_count = size_t{width} * height;
  const std::span<const uint8_t> data = content.subspan(xbin::kHeaderSize);
  if (flags & xbin::kCompressed) {
    return FromRows(Decompress(data, cell_count, xbin::kHeaderSize, path));
  }
  // Uncompressed cells must fit exactly; 80x25 needs 4000 bytes, and both missing and extra bytes
  // are refused.
  if (data.size() != cell_count * 2) {
    throw UsageError(path + ": " + std::to_string(data.size()) + " bytes of cells after the " +
                     "header, " + std::to_string(cell_count * 2) + " for " + std::to_string(width) +
                     "x" + std::to_string(height));
  }
  return FromRows(data);
}

}  // namespace loader
