/*
 * Keeps a growing grid of cells that is drawn in at a cursor. Put and Fill both reach the cells
 * through At, which adds rows as needed and enforces the size limit, while moving the cursor
 * allocates nothing. Finish moves the grid out, so it comes last.
 */
#include "own_intro/text_canvas.h"

#include <algorithm>

#include "own_intro/errors.h"

namespace own_intro {

namespace {

// Cursor movement alone can go further down than this without drawing; a row this far down
// is never drawn in, because the picture would be larger than the largest.
constexpr int kLowestRow = static_cast<int>(kLargestCanvas);

}  // namespace

TextCanvas::TextCanvas(int columns, std::string path)
    : columns_(columns), stored_columns_(std::min(columns, kColumns)), path_(std::move(path)) {
  // The widest picture accepted still has room for a full screen of kRows rows.
  if (columns <= 0 || static_cast<size_t>(columns) > kLargestCanvas / kRows) {
    throw UsageError(path_ + ": " + std::to_string(columns) + " columns, no width for a picture");
  }
}

void TextCanvas::MoveTo(int row, int column) {
  row_ = std::clamp(row, 0, kLowestRow);
  column_ = std::clamp(column, 0, columns_ - 1);
}

void TextCanvas::Put(Cell cell, const CellColours& colours) {
  // Set before At is called, because At then makes colours_ as long as cells_; cells drawn earlier
  // get default colours.
  keeps_colours_ |= colours.given;
  if (Cell* stored = At(row_, column_)) {
    *stored = cell;
    if (keeps_colours_) colours_[static_cast<size_t>(stored - cells_.data())] = colours;
  }
  // The cursor moves on even where no cell is kept, so in art 160 wide, text in columns 80 to 159
  // still wraps correctly.
  if (++column_ == columns_) NewLine();
}

void TextCanvas::Fill(int row, int first, int last, Cell cell, const CellColours& colours) {
  keeps_colours_ |= colours.given;
  const int from = std::max(first, 0), to = std::min(last, stored_columns_ - 1);
  // Makes the row even when the range turns out empty.
  Cell* const start = At(row, 0);
  if (from > to) return;
  std::fill(start + from, start + to + 1, cell);
  if (!keeps_colours_) return;
  const auto offset = static_cast<ptrdiff_t>(start - cells_.data());
  std::fill(colours_.begin() + offset + from, colours_.begin() + offset + to + 1, colours);
}

void TextCanvas::Finish(Art& art) {
  art.columns = columns_;
  art.cells = std::move(cells_);
  art.cell_colours = std::move(colours_);
}

Cell* TextCanvas::At(int row, int column) {
  // The limit counts the art's full width, not just the columns kept.
  const size_t rows = size_t{static_cast<unsigned>(row)} + 1;
  if (rows * columns_ > kLargestCanvas) {
    throw UsageError(path_ + ": the art reaches row " + std::to_string(row + 1) + ", more than " +
                     std::to_string(kLargestCanvas) + " cells");
  }
  const size_t stored = static_cast<size_t>(stored_columns_);
  if (cells_.size() < rows * stored) cells_.resize(rows * stored);
  if (keeps_colours_ && colours_.size() < cells_.size()) colours_.resize(cells_.size());
  if (column >= stored_columns_) return nullptr;
  // The pointer holds only until the next call, which may reallocate the cells.
  return &cells_[size_t{static_cast<unsigned>(row)} * stored + column];
}

}  // namespace own_intro
