// The model PC's display as a terminal shows it: one terminal cell per text cell at the
// top left, colours as SGR escapes, and after the first frame only the cells that changed.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/emulated/frame.h"

namespace player {

enum class ColourMode { kTrueColour, kPalette256 };

// A colour as the terminal is told it: 0xRRGGBB in true colour, an xterm palette index
// in 256 colours.
using TerminalColour = uint32_t;
// The foreground of a cell that shows none.
constexpr TerminalColour kNoColour = 0xFFFFFFFF;

// What one terminal cell shows.
struct CellLook {
  char32_t glyph = U' ';
  TerminalColour foreground = kNoColour;
  TerminalColour background = 0;
  bool operator==(const CellLook&) const = default;
};

// The entry of the xterm 256-colour palette (its 6x6x6 cube or its grey ramp) nearest to
// an RGB colour. The first 16 entries are left out: every terminal has its own.
uint8_t Xterm256Colour(uint32_t rgb);

// How the text cell at column, row (from 0) of a frame shows in the terminal.
CellLook LookOfCell(const platform::emulated::Frame& frame, int column, int row, ColourMode mode);

// What the terminal shows of the display, and the bytes that bring it up to date.
class TerminalScreen {
 public:
  explicit TerminalScreen(ColourMode mode) : mode_(mode) {}

  // Appends what turns the terminal's picture into the frame's, as one synchronized update;
  // nothing when nothing changed. The first update clears the terminal.
  void Update(const platform::emulated::Frame& frame, std::string& out);
  // The terminal lost the picture (resized, overwritten): the next update clears it and
  // draws every cell.
  void Invalidate();
  // Colours back to the terminal's own and the cursor to the start of the line under the
  // display's `row` (from 0), where a shell's prompt reads naturally.
  std::string Leave(int row);

 private:
  void MoveTo(int column, int row, std::string& out);
  void SetColours(const CellLook& look, std::string& out);
  void AppendColour(int selector, TerminalColour colour, std::string& out) const;

  ColourMode mode_;
  std::array<std::optional<CellLook>,
             platform::emulated::kTextColumns * platform::emulated::kTextRows>
      shown_{};
  // The terminal's current SGR colours and cursor; empty or -1 where unknown.
  std::optional<TerminalColour> foreground_;
  std::optional<TerminalColour> background_;
  int cursor_column_ = -1;
  int cursor_row_ = -1;
  bool clear_ = true;
};

// A notice for a terminal too small for the display: cleared, the words centred.
std::string SizeNotice(int columns, int rows);

}  // namespace player
