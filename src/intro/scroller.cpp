#include "intro/scroller.h"

#include "assets/intro_blocks.h"
#include "platform/console.h"
#include "platform/system_state.h"

namespace intro {

using platform::ShortString;

namespace {

// After the text has left the window, it stays blank for as many steps more before the
// message enters again.
constexpr int16_t kBlankSteps = 72;
constexpr uint8_t kEdgeColour = 8;
constexpr uint8_t kMiddleColour = 7;
constexpr int16_t kEdgeWidth = 10;
constexpr int16_t kMiddleWidth = 46;

}  // namespace

SYSTEM_STATE int16_t ScrollPos;
SYSTEM_STATE int16_t FrameTick;

void StartScroller() {
  ScrollPos = 1;
  FrameTick = 1;
}

void ScrollerTick() {
  using platform::SetTextColour;
  using platform::SliceText;
  using platform::WriteText;
  if (FrameTick == 3) {
    const ShortString& text = assets::ScrollText();
    FrameTick = 0;
    SetTextColour(kEdgeColour);
    WriteText(SliceText(text, ScrollPos, kEdgeWidth));
    SetTextColour(kMiddleColour);
    WriteText(SliceText(text, static_cast<int16_t>(ScrollPos + kEdgeWidth), kMiddleWidth));
    SetTextColour(kEdgeColour);
    WriteText(
        SliceText(text, static_cast<int16_t>(ScrollPos + kEdgeWidth + kMiddleWidth), kEdgeWidth));
    if (++ScrollPos > text.length + kBlankSteps) ScrollPos = 1;
  }
  ++FrameTick;
}

}  // namespace intro
