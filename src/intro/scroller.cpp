#include "intro/scroller.h"

#include "platform/console.h"
#include "platform/system_state.h"

namespace intro {

using platform::ShortString;

namespace {

constexpr int16_t kLastScrollPos = 259;
constexpr uint8_t kEdgeColour = 8;
constexpr uint8_t kMiddleColour = 7;
constexpr int16_t kEdgeWidth = 10;
constexpr int16_t kMiddleWidth = 46;

}  // namespace

// The message enters from the right edge of the window and leaves it blank behind.
constexpr ShortString kScrollText = platform::Concatenate(
    platform::Concatenate(
        platform::Spaces(65),
        platform::MakeShortString("Flumox 96... Anotha Ascii Pack Release by deh best ascii group "
                                  "in deh scene... Rocqin it in ninteen ninety six...")),
    platform::Spaces(9));
static_assert(kScrollText.length == 187);
const ShortString ScrollText = kScrollText;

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
    FrameTick = 0;
    SetTextColour(kEdgeColour);
    WriteText(SliceText(ScrollText, ScrollPos, kEdgeWidth));
    SetTextColour(kMiddleColour);
    WriteText(SliceText(ScrollText, static_cast<int16_t>(ScrollPos + kEdgeWidth), kMiddleWidth));
    SetTextColour(kEdgeColour);
    WriteText(SliceText(ScrollText, static_cast<int16_t>(ScrollPos + kEdgeWidth + kMiddleWidth),
                        kEdgeWidth));
    if (++ScrollPos > kLastScrollPos) ScrollPos = 1;
  }
  ++FrameTick;
}

}  // namespace intro
