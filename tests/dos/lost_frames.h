// Frames that FLUMOX.COM lost in DOSBox, counted from DOSBox's own video of every frame it
// drew, phase by phase.
//
// A frame routine that is ready before its retrace draws the bars in the next display frame;
// one that is late waits for the retrace after, and the display frame between shows no bars:
// a lost frame. The phases are told apart by counting the frames with bars: 10 of warm-up,
// 63 of fade-in, those of the main display, 73 of fade-out; each phase's lost frames are the
// display frames it took beyond those its calls take when none is late.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "text_screen.h"

namespace dos_test {

struct PhaseFrames {
  const char* name = "";
  int shown = 0;  // frames with bars
  int lost = 0;
  // Frames whose bars are drawn coarsely: there the raster output is slower than the beam,
  // so that scan lines repeat the line above them.
  int coarse = 0;
};

struct LostFrames {
  std::array<PhaseFrames, 4> phases{{{"warm-up"}, {"fade-in"}, {"main"}, {"fade-out"}}};
  // Display frames from the program's launch to its first frame with bars, when the video
  // shows the launch: CHARSET.COM, which runs before it, clears its screen as it ends.
  std::optional<int> start_up;
  std::string error;
};

// The model's text screen in its first frame with bars: the logo.
Cells ScreenWithTheFirstBars();

// logo: the cells on the screen during the bars, for finding on every scan line a dot that
// shows colour 0 in the font DOSBox draws with; scroller_row (counted from 0) changes while
// the bars are drawn, so no dot is taken from it.
LostFrames CountLostFrames(const std::string& video, const Font& dosbox_font, const Cells& logo,
                           int scroller_row);

}  // namespace dos_test
