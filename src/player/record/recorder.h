// What every recorder does: it takes the frames of a run as they complete, and at the end
// puts the finished recording in place.
#pragma once

#include "platform/emulated/vga/frame.h"

namespace player {

class Recorder {
 public:
  virtual ~Recorder() = default;

  // Frames come one per display frame, at the display's rate, then one last still of the
  // screen as the program left it. A recorder that keeps frames takes them by exchange,
  // leaving `frame` another for the renderer to draw on in (see presentation::FrameResampler::Add).
  virtual void Take(platform::emulated::Frame& frame) = 0;
  // Whether the recorder takes frames whose pixels may be deferred (see
  // platform::emulated::Renderer::SetPixelsDeferred): those that resample them do.
  virtual bool TakesDeferredPixels() const { return false; }
  // Completes the recording after the last frame; throws ProgramError when it cannot (a full
  // disk, a broken encoder). A recorder destroyed without it leaves nothing unfinished behind.
  virtual void Finish() = 0;
};

// A recorder that writes each frame as it comes.
class FrameWriter : public Recorder {
 public:
  virtual void Write(const platform::emulated::Frame& frame) = 0;
  void Take(platform::emulated::Frame& frame) final { Write(frame); }
};

}  // namespace player
