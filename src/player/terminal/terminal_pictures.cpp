/*
 * Gathers the colours of display frames and blends them into pictures at half the display's rate.
 */
#include "player/terminal/terminal_pictures.h"

#include "platform/emulated/machine/clock.h"

namespace player {

using namespace platform::emulated;

double TerminalPictures::Rate() {
  return static_cast<double>(kDotClockHz) / (2.0 * kDotsPerFrame);
}

const Frame* TerminalPictures::Add(const Frame& frame) {
  resampler_.AddColours(frame, frame.completed_at);
  const Frame* picture = nullptr;
  // Should several pictures end by this frame, each is counted but only the latest is returned.
  for (DotClock end = presentation::OutputFrameEnd(pictures_, Rate()); end <= frame.completed_at;
       end = presentation::OutputFrameEnd(++pictures_, Rate())) {
    picture = &resampler_.BlendColours(end);
  }
  return picture;
}

}  // namespace player
