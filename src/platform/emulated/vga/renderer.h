// Draws the text display as the beam does, scan line by scan line. Before anything visible
// changes, the VGA calls CatchUp: every dot the beam has passed since the last call is
// drawn with the state as it was, so a palette write in the blanking after line n is first
// seen on line n + 1, and a write in the middle of a line splits it at that dot.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/emulated/machine/clock.h"
#include "platform/emulated/vga/attribute_controller.h"
#include "platform/emulated/vga/character_generator.h"
#include "platform/emulated/vga/crtc.h"
#include "platform/emulated/vga/dac.h"
#include "platform/emulated/vga/frame.h"
#include "platform/emulated/vga/sequencer.h"

namespace platform::emulated {

constexpr uint32_t kTextMemoryBytes = 0x8000;

class Renderer {
 public:
  // Gets each frame as it ends. The sink may exchange the frame for another (std::swap): one
  // this renderer drew before, or a new one. The renderer then draws on in that, drawing
  // again the scan lines whose drawings it does not hold, so that a consumer keeps frames
  // without copying their pictures.
  using FrameSink = std::function<void(Frame&)>;

  Renderer(const uint8_t* text_memory, const CharacterGenerator& characters, const Dac& dac,
           const Crtc& crtc, const AttributeController& attributes, const Sequencer& sequencer)
      : text_memory_(text_memory),
        characters_(characters),
        dac_(dac),
        crtc_(crtc),
        attributes_(attributes),
        sequencer_(sequencer) {
    for (int colour = 0; colour < 16; ++colour) PaletteChanged(kTextPalette[colour]);
  }

  void SetFrameSink(FrameSink sink) { sink_ = std::move(sink); }
  // Without pixels, frames carry their cells and line colours but their picture is left as
  // it was. That serves a front end that shows no pixels, or none of a frame it will not
  // present. The setting takes effect from the next scan line, so it is best made as a
  // frame ends.
  void SetPixelsWanted(bool wanted) { pixels_wanted_ = wanted; }
  // With pixels deferred, a scan line drawn whole in one palette is left as its dot colours
  // and line colours, and marked so (Frame::pixels_deferred). That serves a front end that
  // mixes most lines from their 16 colours (the resampler) and looks the others up only if
  // it needs them. The setting is made before the first frame; stills are always whole.
  void SetPixelsDeferred(bool deferred) { pixels_deferred_ = deferred; }
  void CatchUp(DotClock now);
  // Tells the renderer that DAC entry `entry` changed, so that the text colour showing it
  // (if any) takes its colour from the next dot on.
  void PaletteChanged(uint8_t entry);
  // Tells the renderer that a byte of text memory changed (`offset` from the start of the
  // 32 KiB).
  void TextChanged(uint32_t offset);
  // Tells the renderer that the displayed page, the cursor's shape, the blink, the number of
  // columns or a glyph of the font changed, so every line is laid out again.
  void LayoutChanged() { colour_lines_valid_.fill(false); }
  // Tells the renderer that the cursor went from one cell to another (cells counted from the
  // start of memory).
  void CursorMoved(uint16_t from, uint16_t to) {
    // A hidden cursor shows nowhere, so moving it changes no line; showing it again changes
    // its shape, and then every line is laid out again.
    if (!crtc_.CursorEnabled()) return;
    TextChanged(from * 2u);
    TextChanged(to * 2u);
  }
  // Draws the screen as it stands now, whole: the picture the program leaves behind.
  void RenderStill(Frame& still);

 private:
  void DrawSpan(Frame& frame, uint64_t frame_number, uint32_t line, uint32_t first_dot,
                uint32_t end_dot);
  void CaptureCells(Frame& frame) const;
  void FollowBlink(uint64_t frame_number);
  void LayOutLine(uint32_t line, uint64_t frame_number);

  const uint8_t* text_memory_;
  const CharacterGenerator& characters_;
  const Dac& dac_;
  const Crtc& crtc_;
  const AttributeController& attributes_;
  const Sequencer& sequencer_;
  FrameSink sink_;
  Frame frame_;
  DotClock rendered_until_ = 0;
  bool pixels_wanted_ = true;
  bool pixels_deferred_ = false;
  // The number of scan lines drawn so far, in all frames; it is also the newest line version.
  uint64_t line_drawings_ = 0;
  std::array<uint32_t, 16> text_rgb_{};
  // Which of the 16 text colours each dot of a scan line shows. Text, cursor and blink
  // change rarely; the colours change on every line of the raster, so a line is drawn by
  // looking its dots' colours up.
  std::vector<std::array<uint8_t, kVisibleDots>> colour_lines_ =
      std::vector<std::array<uint8_t, kVisibleDots>>(kVisibleLines);
  std::array<bool, kVisibleLines> colour_lines_valid_{};
  // Which laid-out lines pass through a character that blinks.
  std::array<bool, kVisibleLines> line_blinks_{};
  // The lines the frame buffer holds whole as their layout shows them in drawn_colours_:
  // drawn again in the same colours they would not change. Frames without pixels leave them
  // as they are.
  std::array<bool, kVisibleLines> line_drawn_{};
  std::array<std::array<uint32_t, 16>, kVisibleLines> drawn_colours_{};
  // The version of each line's latest drawing and of its layout in colour_lines_, and the
  // number of layouts made so far, which is also the newest layout's version.
  std::array<uint64_t, kVisibleLines> drawn_versions_{};
  std::array<uint64_t, kVisibleLines> layout_versions_{};
  uint64_t layouts_ = 0;
  uint64_t blink_frame_ = 0;
};

}  // namespace platform::emulated
