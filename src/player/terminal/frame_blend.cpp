/*
 * Pairs up frames: the first leaves only its line colours behind, and the second is merged with
 * them into a blend that the next pair overwrites.
 */
#include "player/terminal/frame_blend.h"

#include <cstddef>

namespace player {

using platform::emulated::Frame;

namespace {

// a + b equals 2(a | b) - (a ^ b), so half the differing bits come off the union: 0xFF and 0x00
// give 0xFF - 0x7F = 0x80.
constexpr uint32_t Mean(uint32_t a, uint32_t b) {
  // Per channel, rounding up, without the channels spilling into each other.
  return (a | b) - (((a ^ b) & 0xFEFEFE) >> 1);
}

}  // namespace

const Frame* FrameBlender::Add(const Frame& frame) {
  if (!holding_earlier_) {
    earlier_ = frame.line_colours;
    holding_earlier_ = true;
    return nullptr;
  }
  holding_earlier_ = false;
  blend_.number = frame.number;
  blend_.completed_at = frame.completed_at;
  blend_.cells = frame.cells;
  blend_.cursor_cell = frame.cursor_cell;
  blend_.blink_enabled = frame.blink_enabled;
  for (size_t line = 0; line < earlier_.size(); ++line) {
    for (size_t colour = 0; colour < earlier_[line].size(); ++colour) {
      blend_.line_colours[line][colour] =
          Mean(earlier_[line][colour], frame.line_colours[line][colour]);
    }
  }
  return &blend_;
}

}  // namespace player
