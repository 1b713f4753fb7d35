/*
 * Paints the emulated text screen as the beam passes over it. CatchUp moves rendered_until_ up to
 * a given time and hands each visible stretch of a scan line to DrawSpan, which reads text memory,
 * the CRTC registers and the palette as they stand, so CatchUp must run before one of these
 * changes. The last visible dot completes the frame, which then goes to the sink. RenderStill
 * paints a whole screen into another frame and leaves rendered_until_ alone.
 */
#include "platform/emulated/renderer.h"

#include <algorithm>

#include "platform/emulated/font.h"

namespace platform::emulated {

namespace {

constexpr uint32_t kMiddleDot = kVisibleDots / 2;

// The VGA blinks the cursor every 8 frames and blinking characters every 16.
constexpr bool CursorBlinkOn(uint64_t frame) { return (frame & 8) == 0; }
constexpr bool CharacterBlinkOn(uint64_t frame) { return (frame & 16) == 0; }

// Line-drawing characters C0h-DFh repeat their 8th column in the 9th so lines join up;
// every other character has background there.
constexpr uint16_t NineDotRow(uint8_t character, uint8_t glyph_row) {
  // Glyph row 01h gives 003h for character C4h but 002h for 41h; bit 8 of the result is the
  // leftmost dot.
  const uint16_t ninth = (character >= 0xC0 && character <= 0xDF) ? (glyph_row & 1) : 0;
  return static_cast<uint16_t>((glyph_row << 1) | ninth);
}

}  // namespace

void Renderer::RefreshPalette() {
  for (int colour = 0; colour < 16; ++colour) text_rgb_[colour] = Rgb(dac_.entries[kTextPalette[colour]]);
  palette_dirty_ = false;
}

void Renderer::CaptureCells(Frame& frame) const {
  // The start address counts cells of two bytes, so 80 means byte 160; the modulo below wraps a
  // page that runs past the end of text memory.
  const uint32_t start = crtc_.start_address * 2u;
  for (size_t at = 0; at < frame.cells.size(); ++at) {
    frame.cells[at] = text_memory_[(start + at) % kTextMemoryBytes];
  }
}

void Renderer::DrawSpan(Frame& frame, uint64_t frame_number, uint32_t line, uint32_t first_dot,
                        uint32_t end_dot) {
  if (palette_dirty_) RefreshPalette();
  // A line drawn in several spans records one palette, that of the span holding the middle dot: of
  // 0-300 and 300-720, the second.
  if (first_dot <= kMiddleDot && kMiddleDot < end_dot) frame.line_colours[line] = text_rgb_;

  const uint32_t row = line / kCellHeight;
  const uint32_t glyph_line = line % kCellHeight;
  const uint32_t row_start = crtc_.start_address + row * kTextColumns;
  const bool cursor_line = crtc_.CursorEnabled() && CursorBlinkOn(frame_number) &&
                           glyph_line >= crtc_.cursor_start && glyph_line <= crtc_.cursor_end;
  const bool blink_on = CharacterBlinkOn(frame_number);
  uint32_t* out = frame.pixels.data() + line * Frame::kWidth;

  // A span may begin inside a cell: with cells 9 dots wide, first_dot 13 starts at column 1, and
  // the limits below clip that cell to dots 13-17.
  for (uint32_t column = first_dot / kCellWidth; column * kCellWidth < end_dot; ++column) {
    const uint32_t cell = ((row_start + column) * 2) % kTextMemoryBytes;
    const uint8_t character = text_memory_[cell];
    const uint8_t attribute = text_memory_[cell + 1];
    const uint32_t background = text_rgb_[(attribute >> 4) & 0x07];
    // Attribute bit 7 blinks the character, as mode 3 sets the attribute controller.
    const bool hidden = (attribute & 0x80) && !blink_on;
    const uint32_t foreground = hidden ? background : text_rgb_[attribute & 0x0F];
    uint16_t bits = NineDotRow(character, kFont8x16[character][glyph_line]);
    if (cursor_line && row_start + column == crtc_.cursor_location) bits |= 0x1FE;

    const uint32_t cell_first = column * kCellWidth;
    const uint32_t from = std::max(first_dot, cell_first);
    const uint32_t to = std::min(end_dot, cell_first + kCellWidth);
    for (uint32_t dot = from; dot < to; ++dot) {
      out[dot] = (bits >> (8 - (dot - cell_first))) & 1 ? foreground : background;
    }
  }
}

void Renderer::CatchUp(DotClock now) {
  while (rendered_until_ < now) {
    const BeamPosition beam = Beam(rendered_until_);
    if (beam.scan_line < kVisibleLines && beam.dot < kVisibleDots) {
      // The minimum is taken in DotClock, so a long gap is cut to the end of the line before the
      // cast narrows it.
      const uint32_t end_dot =
          static_cast<uint32_t>(std::min<DotClock>(kVisibleDots, beam.dot + (now - rendered_until_)));
      DrawSpan(frame_, beam.frame, beam.scan_line, beam.dot, end_dot);
      rendered_until_ += end_dot - beam.dot;
      if (beam.scan_line == kVisibleLines - 1 && end_dot == kVisibleDots) {
        frame_.number = beam.frame;
        frame_.completed_at = rendered_until_;
        CaptureCells(frame_);
        if (sink_) sink_(frame_);
      }
    } else {
      // Blanking: nothing to draw until the next visible part of a line.
      const DotClock line_start = rendered_until_ - beam.dot;
      // After the last visible line the next dots to draw are those of the next frame. Capping at
      // now keeps rendered_until_ from passing dots whose state may still change.
      const DotClock next_visible = beam.scan_line + 1 < kVisibleLines
                                        ? line_start + kDotsPerLine
                                        : (beam.frame + 1) * kDotsPerFrame;
      rendered_until_ = std::min(now, next_visible);
    }
  }
}

void Renderer::RenderStill(Frame& still) {
  const uint64_t frame_number = Beam(rendered_until_).frame;
  for (uint32_t line = 0; line < kVisibleLines; ++line) {
    DrawSpan(still, frame_number, line, 0, kVisibleDots);
  }
  still.number = frame_number;
  still.completed_at = rendered_until_;
  CaptureCells(still);
}

}  // namespace platform::emulated
