// One display frame as the model VGA drew it: the 720x400 picture, and what front ends that
// show no pixels take instead (the cells of the displayed page, the colours of each scan
// line, the cursor's cell).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/emulated/machine/clock.h"

namespace platform::emulated {

constexpr int kTextColumns = 80;
constexpr int kTextRows = 25;
constexpr int kCellWidth = 9;
constexpr int kCellHeight = 16;

// Mode 3 blinks the characters whose attribute has bit 7 set: they show for 16 frames and
// are hidden for the next 16. The renderer draws by this rule and Frame::Shown reports it.
constexpr bool CharacterBlinkOn(uint64_t frame) {
  return (frame & 16) == 0;
}

// The attribute bit that makes a character blink while the attribute controller blinks.
constexpr uint8_t kBlinkingAttribute = 0x80;

// What a cell's attribute shows: text colours 0-15 for the foreground, and for the
// background 0-7 while the attribute controller blinks (bit 7 then hides the character in
// every other blink phase) or 0-15 with the blink off (iCE colours).
struct CellColours {
  uint8_t foreground;
  uint8_t background;
  bool hidden;
};

constexpr CellColours ColoursOf(uint8_t attribute, bool blink_enabled, bool blink_on) {
  const bool bit7 = (attribute & kBlinkingAttribute) != 0;
  return {static_cast<uint8_t>(attribute & 0x0F),
          static_cast<uint8_t>((attribute >> 4) & (blink_enabled ? 0x07 : 0x0F)),
          bit7 && blink_enabled && !blink_on};
}

// A text cell as it shows in one frame.
struct ShownCell {
  // The character, or a blank while a blinking character is hidden.
  uint8_t character = ' ';
  // Text colours, as ColoursOf gives them.
  uint8_t foreground = 0x07;
  uint8_t background = 0x00;
};

struct Frame {
  static constexpr int kWidth = kVisibleDots;
  static constexpr int kHeight = kVisibleLines;

  uint64_t number = 0;  // display frames since power-on
  DotClock completed_at = 0;
  std::vector<uint32_t> pixels = std::vector<uint32_t>(kWidth * kHeight);  // 0x00RRGGBB
  // Which drawing of each scan line `pixels` holds: a number its renderer gives no other
  // drawing, so a front end that keeps what it showed redraws only the lines whose number
  // changed, without comparing their pixels.
  std::array<uint64_t, kHeight> line_versions{};
  // Which of the 16 text colours each dot shows, as its renderer laid the scan line out.
  // Where a line was drawn whole in one palette, its pixels are these colours looked up in
  // its `line_colours`, so that a front end can work with the line's 16 colours instead of
  // its 720 dots.
  std::vector<uint8_t> dot_colours = std::vector<uint8_t>(kWidth * kHeight);
  // Which layout of each scan line `dot_colours` holds: a number its renderer gives no other
  // layout, 0 for none.
  std::array<uint64_t, kHeight> layout_versions{};
  // Whether each scan line's pixels are its dot colours in its `line_colours`: drawn whole
  // while the palette stood still. A palette change within the line, or a frame drawn
  // without pixels, leaves it false.
  std::array<bool, kHeight> drawn_in_line_colours{};
  // Whether each scan line's pixels were left to be looked up from its dot colours in its
  // `line_colours` when wanted (see Renderer::SetPixelsDeferred): `pixels` does not hold
  // such a line until FillDeferredPixels has filled it.
  std::array<bool, kHeight> pixels_deferred{};
  // The displayed page as the frame ended: character and attribute of each cell, `columns`
  // cells a row.
  std::array<uint8_t, kTextColumns * kTextRows * 2> cells{};
  // The RGB of the 16 text colours in the middle of each scan line.
  std::array<std::array<uint32_t, 16>, kHeight> line_colours{};
  // 80, or 40 in the modes that draw each cell two cells wide.
  int columns = kTextColumns;
  // The cell the hardware cursor is in as the frame ended, counted from the first cell of
  // the displayed page. It lies outside 0-1999 when the cursor is off the page.
  int cursor_cell = 0;
  // Whether attribute bit 7 blinks (as after a mode set) or selects a bright background, as
  // the frame ended.
  bool blink_enabled = true;

  // How the cell at `column`, `row` (from 0) shows in this frame; a blank beyond the last
  // column.
  ShownCell Shown(int column, int row) const {
    if (column >= columns) return {};
    const size_t at = static_cast<size_t>(row * columns + column) * 2;
    const CellColours colours = ColoursOf(cells[at + 1], blink_enabled, CharacterBlinkOn(number));
    return {colours.hidden ? uint8_t{' '} : cells[at], colours.foreground, colours.background};
  }
};

}  // namespace platform::emulated
