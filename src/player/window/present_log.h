// What the window presented, for tests and the curious: with FLUMOX96_PRESENT_LOG naming a
// file, the window writes a line to it for each refresh it presents a picture at: the
// refresh's moment in dots of virtual time, the number of the newest display frame in the
// picture, and the FNV-1a hash (64 bits) of the picture's 0x00RRGGBB words, as little-endian
// bytes.
#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/emulated/machine/clock.h"
#include "platform/emulated/vga/frame.h"

namespace player {

class PresentLog {
 public:
  struct Picture {
    uint64_t number = 0;
    uint64_t hash = 0;
  };

  PresentLog();
  ~PresentLog();
  PresentLog(const PresentLog&) = delete;
  PresentLog& operator=(const PresentLog&) = delete;

  bool Enabled() const { return file_ != nullptr; }
  static Picture Of(const platform::emulated::Frame& frame);
  void Presented(platform::emulated::DotClock refresh, const Picture& picture);

 private:
  std::FILE* file_ = nullptr;
};

}  // namespace player
