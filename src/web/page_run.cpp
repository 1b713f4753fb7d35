// The intro in a web page: the model PC run against the browser's clock, its frames handed
// to the page's script and the page's keys fed to it. The script (page.js) calls the
// functions exported below; the model calls back into the script when a frame is finished
// and when it waits for the browser.
#include <emscripten.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "intro/intro_sequence.h"
#include "loader/intro_blocks_in_place.h"
#include "platform/emulated/machine.h"
#include "player/wall_clock.h"
#include "player/window/line_changes.h"

namespace {

using namespace platform::emulated;

// These two call into the page's script. PictureReady tells it that a frame's picture is
// ready in the buffer flumox_picture points at, and whether it changed since the last one.
// WaitUntil hands the browser back its thread until performance.now() reaches the moment
// given, or longer while the page is hidden; a moment already past resumes at once.
EM_JS(void, PictureReady, (double index, bool changed), { Module.pictureReady(index, changed); });
EM_ASYNC_JS(void, WaitUntil, (double due_ms), { await Module.waitUntil(due_ms); });

// A key code from the page with this bit set is a grey key, sent after the 0E0h prefix.
constexpr int kGreyKey = 0x100;

// One run of the intro. Between two frames the model runs ahead of the browser's clock, by a
// frame at most; at the end of each it waits until the beam would have drawn it, paced as
// the native players are (the standard library's steady clock is performance.now() here).
// Flat out, it only lets the browser draw and take input between frames.
class PageRun {
 public:
  explicit PageRun(bool paced) {
    if (paced) pacer_.emplace(machine.Now());
    machine.SetFrameSink([this](const Frame& frame) {
      Show(frame);
      frame_ended_ = true;
    });
    machine.SetSyncHandler([this](DotClock now) { Sync(now); });
  }

  int Play() {
    const int exit_code = RunProgram(machine, &intro::IntroSequence);
    // This is the screen as the program left it, like the recorder's last frame.
    Frame still;
    machine.RenderStill(still);
    Show(still);
    return exit_code;
  }

  uint8_t* Picture() { return reinterpret_cast<uint8_t*>(picture_.data()); }

  // The machine is lenient, as the players' machines are: accesses the model does not know
  // are only counted.
  Machine machine{LenientOptions()};

 private:
  void Show(const Frame& frame) {
    // The canvas takes bytes R, G, B, A: little-endian words 0xAABBGGRR. Only the lines
    // drawn anew since the last picture are turned round.
    line_changes_.Take(frame, false, changed_lines_);
    for (const player::RowSpan lines : changed_lines_) {
      const size_t first = static_cast<size_t>(lines.first) * Frame::kWidth;
      const size_t end = static_cast<size_t>(lines.end) * Frame::kWidth;
      for (size_t dot = first; dot < end; ++dot) {
        const uint32_t rgb = frame.pixels[dot];
        picture_[dot] = 0xFF000000u | (rgb & 0x00FF00u) | (rgb >> 16 & 0xFFu) | (rgb & 0xFFu) << 16;
      }
    }
    // Pictures are numbered as the recorder numbers its files: the display frames first,
    // then the still.
    PictureReady(static_cast<double>(pictures_shown_++), !changed_lines_.empty());
  }

  void Sync(DotClock now) {
    if (!frame_ended_) return;
    frame_ended_ = false;
    double due = 0;
    if (pacer_) {
      const std::chrono::duration<double, std::milli> lead = pacer_->Lead(now);
      due = emscripten_get_now() + lead.count();
    }
    WaitUntil(due);
  }

  std::optional<player::WallClockPacer> pacer_;
  bool frame_ended_ = false;
  uint64_t pictures_shown_ = 0;
  std::vector<uint32_t> picture_ =
      std::vector<uint32_t>(Frame::kWidth * Frame::kHeight, 0xFF000000u);
  player::LineChanges line_changes_;
  std::vector<player::RowSpan> changed_lines_;
};

// The run on the page, kept after it ends so that its last picture and screen stay readable.
std::unique_ptr<PageRun> run;
// The blocks of one's own intro that the page gave, or none for the program's own.
std::vector<uint8_t> own_blocks;

}  // namespace

extern "C" {

// Plays the intro once and returns its exit code. Flat out, a key press and a Ctrl-Break
// may be set at moments of virtual time (in seconds; negative for none), as the recorder's.
int flumox_play(int paced, double key_at, double break_at) {
  run.reset();
  run = std::make_unique<PageRun>(paced != 0);
  if (key_at >= 0) run->machine.ScheduleKeyPress(DotsFromSeconds(key_at), scan_code::kSpace);
  if (break_at >= 0) run->machine.ScheduleCtrlBreak(DotsFromSeconds(break_at));
  const loader::IntroBlocksInPlace blocks(own_blocks);
  return run->Play();
}

// Returns room for `size` bytes of blocks, which the page fills for the runs that follow; no
// room (a size of 0) plays the program's own blocks again.
uint8_t* flumox_own_blocks(int size) {
  own_blocks.assign(static_cast<size_t>(size), 0);
  return own_blocks.data();
}

// Returns the last finished picture, 720x400 in RGBA.
uint8_t* flumox_picture() {
  return run->Picture();
}

// Returns the 32 KiB of text memory as the machine holds it.
const uint8_t* flumox_text_memory() {
  return run->machine.TextMemory();
}

// Tells the model that a key went down or up, given its scan code with kGreyKey set for the
// grey keys.
void flumox_key(int code, int down) {
  if (!run) return;
  if (code & kGreyKey) run->machine.KeyDown(scan_code::kExtendedPrefix);
  const auto scan = static_cast<uint8_t>(code);
  if (down) {
    run->machine.KeyDown(scan);
  } else {
    run->machine.KeyUp(scan);
  }
}

void flumox_break() {
  if (run) run->machine.PressCtrlBreak();
}

}  // extern "C"
