// The picture the text formats (ANSI, PCBoard, Tundra) draw with a cursor: as wide as the
// art is meant to be, as tall as its lowest drawn cell. Characters wrap at the right edge.
// Only the columns the intro can show are kept (Art::cells), so a clear costs at most those
// cells of each row it clears, however wide the art says it is.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "own_intro/art_file.h"

namespace own_intro {

class TextCanvas {
 public:
  // Throws UsageError for a width no picture can have.
  TextCanvas(int columns, std::string path);

  int Columns() const { return columns_; }
  int Row() const { return row_; }
  int Column() const { return column_; }

  // Column and row from 0; the row is kept below a bound no art reaches, the column on the
  // canvas.
  void MoveTo(int row, int column);
  // Draws at the cursor and moves it on, to the next row after the last column; `colours`
  // are the cell's 24-bit colours, where the file gives them.
  void Put(Cell cell, const CellColours& colours = {});
  void CarriageReturn() { column_ = 0; }
  void NewLine() { MoveTo(row_ + 1, 0); }
  // Sets the cells from column `first` to `last` of `row`.
  void Fill(int row, int first, int last, Cell cell, const CellColours& colours = {});

  // Hands the picture to `art`: every row up to the last one drawn in.
  void Finish(Art& art);

 private:
  // The cell kept for the place, or null for a column the intro cannot show; the rows above
  // it are made. Throws UsageError past the largest picture.
  Cell* At(int row, int column);

  int columns_;
  int stored_columns_;
  std::string path_;
  std::vector<Cell> cells_;
  // Beside cells_ once a cell's 24-bit colours are given, else empty.
  std::vector<CellColours> colours_;
  bool keeps_colours_ = false;
  int row_ = 0;
  int column_ = 0;
};

}  // namespace own_intro
