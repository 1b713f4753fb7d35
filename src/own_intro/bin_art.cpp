// BIN: the cells as text memory holds them, character then attribute, with nothing before.
#include "own_intro/art_bytes.h"

namespace own_intro {

void ReadBin(std::span<const uint8_t> content, const std::string& path, Art& art) {
  // A file has no width of its own: a binary-text SAUCE record gives half of it as its file
  // type, and without one the rows are a screen's 80 cells.
  int columns = kColumns;
  if (art.sauce && art.sauce->data_type == kSauceDataTypeBinaryText && art.sauce->file_type > 0) {
    columns = art.sauce->file_type * 2;
  }
  SetCellPairs(content, columns, path, art);
}

}  // namespace own_intro
