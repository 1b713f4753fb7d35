// A second drawing of the text display, for holding the model VGA's frames against: it hears
// every access a program and the BIOS made to the VGA, each at its moment, and draws a frame
// dot by dot, each dot with the registers and memory as they stood when the beam reached it.
// It is written to be read beside a VGA reference manual, not to be fast, and shares nothing
// with the model VGA or its renderer but the display's timing and the access record; the
// glyphs are an input, as the character generator may hold any font.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "platform/emulated/vga/vga.h"

namespace testing_support {

// 256 glyphs of 16 lines, bit 7 of a line the leftmost dot.
using Glyphs = uint8_t[256][16];

class ReferenceDisplay {
 public:
  explicit ReferenceDisplay(const Glyphs& glyphs) : glyphs_(glyphs) {}

  // Every access, in the order the VGA heard of them, from power-on.
  void Hear(const platform::emulated::VgaAccess& access) { heard_.push_back(access); }
  // Display frame `number`, 720x400 pixels of 0xRRGGBB; frames are asked for in order.
  std::vector<uint32_t> DrawFrame(uint64_t number);
  // The screen as everything heard so far left it, drawn whole with the blink phases of
  // display frame `number`: the picture a program leaves behind.
  std::vector<uint32_t> DrawStill(uint64_t number);

 private:
  void Apply(const platform::emulated::VgaAccess& access);
  uint32_t DotColour(uint64_t frame, uint32_t line, uint32_t dot) const;
  uint16_t CrtcPort() const { return (misc_output_ & 1) != 0 ? 0x3D4 : 0x3B4; }

  const Glyphs& glyphs_;
  std::deque<platform::emulated::VgaAccess> heard_;

  // The DAC: 256 colours of three 6-bit components, written red, green, blue from an index
  // that moves on after each third component.
  uint8_t dac_[256][3] = {};
  uint8_t dac_write_index_ = 0;
  int dac_component_ = 0;
  uint8_t dac_pending_[3] = {};

  uint8_t misc_output_ = 0;
  uint8_t sequencer_index_ = 0;
  uint8_t sequencer_[8] = {};
  uint8_t crtc_index_ = 0;
  uint8_t crtc_[256] = {};
  // The attribute controller takes an index and a datum in turn at one port; a read of
  // input status 1 makes the next write an index. Its palette registers hold what a mode set
  // of the colour text modes loads, which is where the model leaves them too.
  bool attribute_index_next_ = true;
  uint8_t attribute_index_ = 0;
  uint8_t attribute_[32] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                            0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
  uint8_t text_[0x8000] = {};
};

}  // namespace testing_support
