/*
 * Turns raw bytes of an art file into the font, palette and cells of an Art; ReadAdf, for one,
 * checks its header's length before it calls these.
 */
#include "own_intro/art_bytes.h"

#include <algorithm>

#include "own_intro/errors.h"

namespace own_intro {

std::string AtOffset(const std::string& path, size_t offset) {
  return path + ": offset " + std::to_string(offset) + ": ";
}

Font FontFrom(std::span<const uint8_t> bytes) {
  Font font{};
  // The caller must pass at least font.size() bytes, as nothing here checks; bytes beyond that are
  // left unread.
  std::copy_n(bytes.begin(), font.size(), font.begin());
  return font;
}

Palette PaletteFrom(std::span<const uint8_t> bytes) {
  Palette palette{};
  for (size_t at = 0; at < palette.size(); ++at) palette[at] = bytes[at] & 0x3F;
  return palette;
}

void SetCellPairs(std::span<const uint8_t> pairs, int columns, const std::string& path, Art& art) {
  if (pairs.size() % 2 != 0) {
    throw UsageError(path + ": " + std::to_string(pairs.size()) +
                     " bytes of cells, which ends in half a cell");
  }
  const size_t cells = pairs.size() / 2;
  // Rounds up, so 81 cells at 80 columns make 2 rows, the last filled out with default cells.
  const size_t rows = (cells + columns - 1) / columns;
  if (rows * columns > kLargestCanvas) {
    throw UsageError(path + ": more than " + std::to_string(kLargestCanvas) + " cells");
  }
  art.columns = columns;
  const size_t stored = static_cast<size_t>(art.StoredColumns());
  art.cells.assign(rows * stored, Cell{});
  for (size_t cell = 0; cell < cells; ++cell) {
    const size_t column = cell % columns;
    // Cells right of the stored width are dropped, yet still count towards their row.
    if (column >= stored) continue;
    art.cells[cell / columns * stored + column] = {pairs[cell * 2], pairs[cell * 2 + 1]};
  }
}

}  // namespace own_intro
