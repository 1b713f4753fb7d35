/*
 * Appends a line of text for each picture reported to it, once the environment has named a file
 * that opens. Otherwise file_ stays null and Presented does nothing.
 */
#include "player/window/present_log.h"

#include <cinttypes>
#include <cstdlib>

namespace player {

PresentLog::PresentLog() {
  const char* path = std::getenv("FLUMOX96_PRESENT_LOG");
  if (path != nullptr && *path != '\0') file_ = std::fopen(path, "w");
}

PresentLog::~PresentLog() {
  if (file_ != nullptr) std::fclose(file_);
}

PresentLog::Picture PresentLog::Of(const platform::emulated::Frame& frame) {
  uint64_t hash = 0xcbf29ce484222325;
  for (const uint32_t pixel : frame.pixels) {
    for (int byte = 0; byte < 4; ++byte) {
      // Shifting takes the low byte first whatever the machine's byte order, so hashes compare
      // across machines.
      hash = (hash ^ (pixel >> (8 * byte) & 0xFF)) * 0x100000001b3;
    }
  }
  return {frame.number, hash};
}

void PresentLog::Presented(platform::emulated::DotClock refresh, const Picture& picture) {
  if (file_ == nullptr) return;
  std::fprintf(file_, "%" PRIu64 " %" PRIu64 " %016" PRIx64 "\n", refresh, picture.number,
               picture.hash);
  // Flushed line by line, so a reader can follow while the window runs.
  std::fflush(file_);
}

}  // namespace player
