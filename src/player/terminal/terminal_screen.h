// Shows the model PC's display in a terminal: one terminal cell for each text cell, from the
// top left, with colours as SGR escapes. After the first frame it writes only the cells
// that changed.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/emulated/vga/frame.h"

namespace player {

enum class ColourMode { kTrueColour, kPalette256 };

// A colour as the terminal is told it: 0xRRGGBB in true colour, an xterm palette index
// in 256 colours.
using TerminalColour = uint32_t;
// The foreground of a cell that shows no foreground.
constexpr TerminalColour kNoColour = 0xFFFFFFFF;

// What one terminal cell shows: a glyph in two colours.
struct CellLook {
  char32_t glyph = U' ';
  TerminalColour foreground = kNoColour;
  TerminalColour background = 0;
  bool operator==(const CellLook&) const = default;
};

// The entry of the xterm 256-colour palette (its 6x6x6 cube or its grey ramp) nearest to
// an RGB colour. The first 16 entries are left out: every terminal has its own.
uint8_t Xterm256Colour(uint32_t rgb);

// Returns how the text cell at `column`, `row` (from 0) of a frame shows in the terminal.
CellLook LookOfCell(const platform::emulated::Frame& frame, int column, int row, ColourMode mode);

// Keeps what the terminal shows of the display, and makes the bytes that bring it up to
// date.
class TerminalScreen {
 public:
  explicit TerminalScreen(ColourMode mode) : mode_(mode) {}

  // Appends the bytes that turn the terminal's picture into the frame's, as one
  // synchronized update, or nothing when nothing changed. The first update clears the
  // terminal.
  void Update(const platform::emulated::Frame& frame, std::string& out);
  // Tells the screen that the terminal lost the picture (it was resized or written over):
  // the next update clears it and draws every cell.
  void Invalidate();
  // Returns the bytes that give the terminal its own colours back and put the cursor at the
  // start of the line under the display's `row` (from 0), where a shell's prompt reads
  // naturally.
  std::string Leave(int row);

 private:
  void MoveTo(int column, int row, std::string& out);
  void SetColours(const CellLook& look, std::string& out);
  void AppendColour(int selector, TerminalColour colour, std::string& out) const;

  ColourMode mode_;
  std::array<std::optional<CellLook>,
             platform::emulated::kTextColumns * platform::emulated::kTextRows>
      shown_{};
  // The terminal's current SGR colours and cursor place, empty or -1 where they are unknown.
  std::optional<TerminalColour> foreground_;
  std::optional<TerminalColour> background_;
  int cursor_column_ = -1;
  int cursor_row_ = -1;
  bool clear_ = true;
};

// Returns a notice for a terminal too small for the display: the screen cleared and the
// words centred.
std::string SizeNotice(int columns, int rows);

}  // namespace player
