// BIN: the cells as text memory holds them, character then attribute, with nothing before.
#include "own_intro/art_bytes.h"

namespace own_intro {

namespace {

// The share of a row's cells whose character is the one below them, `rows_apart` rows down,
// over the rows of a picture `columns` wide: the characters draw the art's shapes, which its
// colours often change along.
double VerticalLikeness(std::span<const uint8_t> pairs, int columns, int rows_apart) {
  const size_t cells = pairs.size() / 2;
  const size_t distance = static_cast<size_t>(columns) * rows_apart;
  if (cells <= distance) return 0;
  size_t alike = 0;
  for (size_t cell = 0; cell + distance < cells; ++cell) {
    alike += pairs[cell * 2] == pairs[(cell + distance) * 2];
  }
  return static_cast<double>(alike) / static_cast<double>(cells - distance);
}

// Art drawn 160 wide and read 80 wide puts the halves of each art row on two screen rows, so
// a cell is far more often like the one two rows below it (the same column of the next art
// row) than like the one right below it (the other half). Only a clear case is told: twice
// as alike, and alike in a tenth of the cells at least, so that plain 80-column art with
// repeating rows is not named.
bool LooksTwiceAsWide(std::span<const uint8_t> pairs) {
  if (pairs.size() % (2 * kColumns * 2) != 0) return false;
  const double next_row = VerticalLikeness(pairs, kColumns, 1);
  const double row_after = VerticalLikeness(pairs, kColumns, 2);
  return row_after >= 0.1 && row_after >= 2 * next_row;
}

}  // namespace

void ReadBin(std::span<const uint8_t> content, const std::string& path, Art& art) {
  // A file has no width of its own: the one given, else a binary-text SAUCE record's (half
  // of it as its file type), else a screen's 80 cells.
  int columns = kColumns;
  if (art.width_given > 0) {
    columns = art.width_given;
  } else if (art.sauce && art.sauce->data_type == kSauceDataTypeBinaryText &&
             art.sauce->file_type > 0) {
    columns = art.sauce->file_type * 2;
  } else if (LooksTwiceAsWide(content)) {
    art.warnings.push_back(path +
                           ": read 80 columns wide, but its rows look like halves of "
                           "rows of 160 (--art-width 160 reads it so)");
  }
  SetCellPairs(content, columns, path, art);
}

}  // namespace own_intro
