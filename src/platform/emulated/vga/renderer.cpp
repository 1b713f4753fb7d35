#include "platform/emulated/vga/renderer.h"

#include <algorithm>

#include "platform/emulated/vga/colour_lookup.h"

namespace platform::emulated {

namespace {

constexpr uint32_t kMiddleDot = kVisibleDots / 2;

// The VGA blinks the cursor every 8 frames, twice as fast as blinking characters.
constexpr bool CursorBlinkOn(uint64_t frame) {
  return (frame & 8) == 0;
}

// Line-drawing characters C0h-DFh repeat their 8th column in the 9th so lines join up;
// every other character has background there.
constexpr uint16_t NineDotRow(uint8_t character, uint8_t glyph_row) {
  const uint16_t ninth = (character >= 0xC0 && character <= 0xDF) ? (glyph_row & 1) : 0;
  return static_cast<uint16_t>((glyph_row << 1) | ninth);
}

// For each 9-dot pattern, a mask of all ones on the dots drawn in the foreground, so that a
// cell is nine branch-free selects the compiler can vectorise.
constexpr auto kDotMasks = [] {
  std::array<std::array<uint32_t, kCellWidth>, 512> masks{};
  for (uint32_t pattern = 0; pattern < masks.size(); ++pattern) {
    for (int dot = 0; dot < kCellWidth; ++dot)
      masks[pattern][dot] = (pattern >> (8 - dot)) & 1 ? ~0u : 0u;
  }
  return masks;
}();

}  // namespace

// Only 16 of the 256 entries show in text mode, and the raster changes one of them on every
// line: the text colour that shows the entry is updated alone.
void Renderer::PaletteChanged(uint8_t entry) {
  static constexpr auto kTextColourOfEntry = [] {
    std::array<int8_t, 256> colours{};
    colours.fill(-1);
    for (int colour = 0; colour < 16; ++colour) colours[kTextPalette[colour]] = colour;
    return colours;
  }();
  const int colour = kTextColourOfEntry[entry];
  if (colour >= 0) text_rgb_[colour] = Rgb(dac_.entries[entry]);
}

void Renderer::CaptureCells(Frame& frame) const {
  const uint32_t start = crtc_.start_address * 2u;
  for (size_t at = 0; at < frame.cells.size(); ++at) {
    frame.cells[at] = text_memory_[(start + at) % kTextMemoryBytes];
  }
  frame.columns = static_cast<int>(sequencer_.Columns());
  frame.cursor_cell =
      static_cast<int>(crtc_.cursor_location) - static_cast<int>(crtc_.start_address);
  frame.blink_enabled = attributes_.BlinkEnabled();
}

void Renderer::TextChanged(uint32_t offset) {
  const uint32_t columns = sequencer_.Columns();
  const uint32_t cell = (offset / 2 - crtc_.start_address) % (kTextMemoryBytes / 2);
  if (cell >= columns * kTextRows) return;
  const uint32_t first_line = cell / columns * kCellHeight;
  std::fill_n(colour_lines_valid_.begin() + first_line, kCellHeight, false);
}

void Renderer::FollowBlink(uint64_t frame_number) {
  if (attributes_.BlinkEnabled() &&
      CharacterBlinkOn(frame_number) != CharacterBlinkOn(blink_frame_)) {
    // Only the lines through a blinking character look different in the other phase.
    for (uint32_t line = 0; line < kVisibleLines; ++line) {
      if (line_blinks_[line]) colour_lines_valid_[line] = false;
    }
  }
  if (CursorBlinkOn(frame_number) != CursorBlinkOn(blink_frame_) && crtc_.CursorEnabled()) {
    TextChanged(crtc_.cursor_location * 2u);
  }
  blink_frame_ = frame_number;
}

void Renderer::LayOutLine(uint32_t line, uint64_t frame_number) {
  const uint32_t row = line / kCellHeight;
  const uint32_t glyph_line = line % kCellHeight;
  const uint32_t columns = sequencer_.Columns();
  // With the dot clock halved, each dot of a cell is drawn twice.
  const uint32_t dot_width = kTextColumns / columns;
  const uint32_t row_start = crtc_.start_address + row * columns;
  const bool cursor_line = crtc_.CursorEnabled() && CursorBlinkOn(frame_number) &&
                           glyph_line >= crtc_.cursor_start && glyph_line <= crtc_.cursor_end;
  const bool blink_enabled = attributes_.BlinkEnabled();
  const bool blink_on = CharacterBlinkOn(frame_number);
  uint8_t* out = colour_lines_[line].data();
  uint8_t attributes_seen = 0;

  for (uint32_t column = 0; column < columns; ++column) {
    const uint32_t cell = ((row_start + column) * 2) % kTextMemoryBytes;
    const uint8_t character = text_memory_[cell];
    const uint8_t attribute = text_memory_[cell + 1];
    attributes_seen |= attribute;
    const CellColours colours = ColoursOf(attribute, blink_enabled, blink_on);
    const uint8_t background = colours.background;
    const uint8_t foreground = colours.hidden ? background : colours.foreground;
    uint16_t bits = NineDotRow(character, characters_.GlyphLine(character, glyph_line));
    if (cursor_line && row_start + column == crtc_.cursor_location) bits |= 0x1FE;
    const uint8_t difference = foreground ^ background;
    const uint32_t* mask = kDotMasks[bits].data();
    if (dot_width == 1) {
      for (int dot = 0; dot < kCellWidth; ++dot) {
        out[column * kCellWidth + dot] =
            static_cast<uint8_t>(background ^ (difference & mask[dot]));
      }
    } else {
      uint8_t* cell_out = out + column * kCellWidth * dot_width;
      for (int dot = 0; dot < kCellWidth; ++dot) {
        const uint8_t colour = static_cast<uint8_t>(background ^ (difference & mask[dot]));
        std::fill_n(cell_out + dot * dot_width, dot_width, colour);
      }
    }
  }
  line_blinks_[line] = blink_enabled && (attributes_seen & kBlinkingAttribute) != 0;
  colour_lines_valid_[line] = true;
  layout_versions_[line] = ++layouts_;
}

void Renderer::DrawSpan(Frame& frame, uint64_t frame_number, uint32_t line, uint32_t first_dot,
                        uint32_t end_dot) {
  if (frame_number != blink_frame_) FollowBlink(frame_number);
  const bool middle = first_dot <= kMiddleDot && kMiddleDot < end_dot;
  if (middle) frame.line_colours[line] = text_rgb_;
  // Without the picture a line is not even laid out, and its pixels stay as they were drawn,
  // perhaps in other colours than the line's now.
  if (!pixels_wanted_) {
    if (middle) frame.drawn_in_line_colours[line] = false;
    return;
  }
  if (!colour_lines_valid_[line]) {
    LayOutLine(line, frame_number);
    line_drawn_[line] = false;
  }
  const bool whole_line = first_dot == 0 && end_dot == kVisibleDots;
  // Most lines look as they did when they were last drawn: the same text in the same colours.
  const bool same_drawing = whole_line && line_drawn_[line] && drawn_colours_[line] == text_rgb_;
  if (same_drawing && frame.line_versions[line] == drawn_versions_[line]) {
    frame.drawn_in_line_colours[line] = true;
    return;
  }
  const uint8_t* colours = colour_lines_[line].data();
  if (frame.layout_versions[line] != layout_versions_[line]) {
    std::copy_n(colours, kVisibleDots, frame.dot_colours.data() + line * Frame::kWidth);
    frame.layout_versions[line] = layout_versions_[line];
  }
  // A frame given in exchange by the sink may hold an older drawing of a line that has not
  // changed since: it gets the same drawing again, under the same version.
  if (!same_drawing) {
    line_drawn_[line] = whole_line;
    drawn_colours_[line] = text_rgb_;
    drawn_versions_[line] = ++line_drawings_;
  }
  frame.line_versions[line] = drawn_versions_[line];
  frame.drawn_in_line_colours[line] = whole_line;
  frame.pixels_deferred[line] = whole_line && pixels_deferred_;
  if (frame.pixels_deferred[line]) return;
  uint32_t* out = frame.pixels.data() + line * Frame::kWidth;
  LookUpColours(colours + first_dot, text_rgb_, out + first_dot, end_dot - first_dot);
}

void Renderer::CatchUp(DotClock now) {
  while (rendered_until_ < now) {
    const BeamPosition beam = Beam(rendered_until_);
    if (beam.scan_line < kVisibleLines && beam.dot < kVisibleDots) {
      const uint32_t end_dot = static_cast<uint32_t>(
          std::min<DotClock>(kVisibleDots, beam.dot + (now - rendered_until_)));
      DrawSpan(frame_, beam.frame, beam.scan_line, beam.dot, end_dot);
      rendered_until_ += end_dot - beam.dot;
      if (beam.scan_line == kVisibleLines - 1 && end_dot == kVisibleDots) {
        frame_.number = beam.frame;
        frame_.completed_at = rendered_until_;
        CaptureCells(frame_);
        if (sink_) sink_(frame_);
      }
    } else {
      // In the blanking there is nothing to draw until the next visible part of a line.
      const DotClock line_start = rendered_until_ - beam.dot;
      const DotClock next_visible = beam.scan_line + 1 < kVisibleLines
                                        ? line_start + kDotsPerLine
                                        : (beam.frame + 1) * kDotsPerFrame;
      rendered_until_ = std::min(now, next_visible);
    }
  }
}

void Renderer::RenderStill(Frame& still) {
  const uint64_t frame_number = Beam(rendered_until_).frame;
  const bool pixels_wanted = pixels_wanted_;
  const bool pixels_deferred = pixels_deferred_;
  pixels_wanted_ = true;
  pixels_deferred_ = false;
  for (uint32_t line = 0; line < kVisibleLines; ++line) {
    DrawSpan(still, frame_number, line, 0, kVisibleDots);
  }
  pixels_wanted_ = pixels_wanted;
  pixels_deferred_ = pixels_deferred;
  still.number = frame_number;
  still.completed_at = rendered_until_;
  CaptureCells(still);
}

}  // namespace platform::emulated
