#include "helpers/reference_display.h"

#include <algorithm>
#include <cstdint>

#include "platform/emulated/machine/clock.h"

namespace testing_support {

using platform::emulated::kDotsPerFrame;
using platform::emulated::kDotsPerLine;
using platform::emulated::kVisibleDots;
using platform::emulated::kVisibleLines;
using platform::emulated::VgaAccess;

namespace {

// The registers that shape the text display.
constexpr uint8_t kClockingMode = 0x01;        // sequencer; bit 3 halves the dot clock
constexpr uint8_t kCursorStart = 0x0A;         // CRTC; bit 5 turns the cursor off
constexpr uint8_t kCursorEnd = 0x0B;           // CRTC
constexpr uint8_t kStartAddressHigh = 0x0C;    // CRTC, in character cells
constexpr uint8_t kStartAddressLow = 0x0D;     // CRTC
constexpr uint8_t kCursorLocationHigh = 0x0E;  // CRTC, in character cells
constexpr uint8_t kCursorLocationLow = 0x0F;   // CRTC
constexpr uint8_t kModeControl = 0x10;         // attribute controller
constexpr uint8_t kColourSelect = 0x14;        // attribute controller

// A 6-bit DAC component as the 8 bits the DAC's output comes to.
uint32_t EightBits(uint8_t component) {
  return static_cast<uint32_t>(component << 2 | component >> 4);
}

}  // namespace

std::vector<uint32_t> ReferenceDisplay::DrawFrame(uint64_t number) {
  std::vector<uint32_t> pixels(kVisibleDots * kVisibleLines);
  // The moment of the next access heard, kept at hand: most dots pass none.
  uint64_t next = heard_.empty() ? UINT64_MAX : heard_.front().time;
  for (uint32_t line = 0; line < kVisibleLines; ++line) {
    for (uint32_t dot = 0; dot < kVisibleDots; ++dot) {
      // The beam reaches this dot at this moment; what was done at that moment or before
      // shows in it.
      const uint64_t moment = number * kDotsPerFrame + line * kDotsPerLine + dot;
      while (next <= moment) {
        Apply(heard_.front());
        heard_.pop_front();
        next = heard_.empty() ? UINT64_MAX : heard_.front().time;
      }
      pixels[line * kVisibleDots + dot] = DotColour(number, line, dot);
    }
  }
  return pixels;
}

std::vector<uint32_t> ReferenceDisplay::DrawStill(uint64_t number) {
  for (; !heard_.empty(); heard_.pop_front()) Apply(heard_.front());
  std::vector<uint32_t> pixels(kVisibleDots * kVisibleLines);
  for (uint32_t line = 0; line < kVisibleLines; ++line) {
    for (uint32_t dot = 0; dot < kVisibleDots; ++dot) {
      pixels[line * kVisibleDots + dot] = DotColour(number, line, dot);
    }
  }
  return pixels;
}

void ReferenceDisplay::Apply(const VgaAccess& access) {
  const uint8_t value = access.value;
  switch (access.kind) {
    case VgaAccess::Kind::kTextWrite:
      text_[access.where] = value;
      return;
    case VgaAccess::Kind::kStatusRead:
      attribute_index_next_ = true;
      return;
    case VgaAccess::Kind::kPortWrite:
      break;
  }
  const uint16_t port = static_cast<uint16_t>(access.where);
  if (port == CrtcPort()) {
    crtc_index_ = value;
  } else if (port == CrtcPort() + 1) {
    crtc_[crtc_index_] = value;
  } else if (port == 0x3C0) {
    if (attribute_index_next_) {
      attribute_index_ = value;
    } else {
      attribute_[attribute_index_ & 0x1F] = value;
    }
    attribute_index_next_ = !attribute_index_next_;
  } else if (port == 0x3C2) {
    misc_output_ = value;
  } else if (port == 0x3C4) {
    sequencer_index_ = value;
  } else if (port == 0x3C5) {
    sequencer_[sequencer_index_ & 7] = value;
  } else if (port == 0x3C8) {
    dac_write_index_ = value;
    dac_component_ = 0;
  } else if (port == 0x3C9) {
    dac_pending_[dac_component_++] = value & 0x3F;
    if (dac_component_ == 3) {
      std::copy_n(dac_pending_, 3, dac_[dac_write_index_++]);
      dac_component_ = 0;
    }
  }
}

uint32_t ReferenceDisplay::DotColour(uint64_t frame, uint32_t line, uint32_t dot) const {
  // With the dot clock halved, each of 40 cells a row is drawn two cells wide.
  const bool forty_columns = (sequencer_[kClockingMode] & 0x08) != 0;
  const uint32_t columns = forty_columns ? 40 : 80;
  const uint32_t character_dot = forty_columns ? dot / 2 : dot;
  const uint32_t column = character_dot / 9;
  const uint32_t dot_in_cell = character_dot % 9;
  const uint32_t row = line / 16;
  const uint32_t glyph_line = line % 16;

  const uint32_t start = crtc_[kStartAddressHigh] << 8 | crtc_[kStartAddressLow];
  const uint32_t cell = start + row * columns + column;
  const uint8_t character = text_[cell * 2 % sizeof text_];
  const uint8_t attribute = text_[(cell * 2 + 1) % sizeof text_];

  // Mode control bit 3 makes attribute bit 7 blink the character, 16 frames shown and 16
  // hidden, instead of brightening the background; bit 2 makes the line-drawing characters
  // C0h-DFh repeat their 8th dot in the 9th, which is background for all others.
  const uint8_t mode_control = attribute_[kModeControl];
  const bool blink = (mode_control & 0x08) != 0;
  const bool hidden = blink && (attribute & 0x80) != 0 && (frame & 16) != 0;
  const uint8_t foreground = attribute & 0x0F;
  const uint8_t background = (attribute >> 4) & (blink ? 0x07 : 0x0F);
  const uint8_t glyph = glyphs_[character][glyph_line];
  bool lit = false;
  if (dot_in_cell < 8) {
    lit = (glyph >> (7 - dot_in_cell) & 1) != 0;
  } else if ((mode_control & 0x04) != 0 && character >= 0xC0 && character <= 0xDF) {
    lit = (glyph & 1) != 0;
  }
  // The cursor fills the first 8 dots of its scan lines in its cell, shown 8 frames of 16.
  const uint8_t cursor_start = crtc_[kCursorStart];
  const uint32_t cursor = crtc_[kCursorLocationHigh] << 8 | crtc_[kCursorLocationLow];
  if ((cursor_start & 0x20) == 0 && (frame & 8) == 0 && cell == cursor && dot_in_cell < 8 &&
      glyph_line >= (cursor_start & 0x1F) && glyph_line <= (crtc_[kCursorEnd] & 0x1F)) {
    lit = true;
  }
  const uint8_t colour = lit && !hidden ? foreground : background;

  // The palette register of the colour names the DAC entry, its top two bits from colour
  // select.
  const uint8_t entry =
      static_cast<uint8_t>((attribute_[kColourSelect] & 0x0C) << 4 | (attribute_[colour] & 0x3F));
  const uint8_t* rgb = dac_[entry];
  return EightBits(rgb[0]) << 16 | EightBits(rgb[1]) << 8 | EightBits(rgb[2]);
}

}  // namespace testing_support
