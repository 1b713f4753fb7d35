// Prints the frames FLUMOX.COM lost in a DOSBox video, per phase, for the benchmarks:
//
//   dosbox_lost_frames RUN-FOLDER
//
// RUN-FOLDER is what dosbox_session leaves (charset.png, run.avi). One line per phase:
// name, frames with bars, lost frames, coarse frames; then, when the video shows the
// program's launch, "start-up" and the display frames from it to the first frame with bars.
#include <cstdio>
#include <optional>

#include "assets/intro_blocks.h"
#include "lost_frames.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: dosbox_lost_frames RUN-FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  std::string error;
  const std::optional<dos_test::Image> charset = dos_test::ReadPng(folder + "/charset.png");
  std::optional<dos_test::Font> font;
  if (charset) font = dos_test::Font::FromCharsetScreen(*charset, error);
  if (!font) {
    std::fprintf(stderr, "dosbox_lost_frames: no charset screen in %s %s\n", folder.c_str(),
                 error.c_str());
    return 1;
  }
  const dos_test::LostFrames counts =
      dos_test::CountLostFrames(folder + "/run.avi", *font, dos_test::ScreenWithTheFirstBars(),
                                assets::kDefaultMessageRow - 1);
  if (!counts.error.empty()) {
    std::fprintf(stderr, "dosbox_lost_frames: %s\n", counts.error.c_str());
    return 1;
  }
  for (const dos_test::PhaseFrames& phase : counts.phases) {
    std::printf("%s\t%d\t%d\t%d\n", phase.name, phase.shown, phase.lost, phase.coarse);
  }
  if (counts.start_up) std::printf("start-up\t%d\n", *counts.start_up);
  return 0;
}
