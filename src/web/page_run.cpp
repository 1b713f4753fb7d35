// The intro in a web page: the model PC run against the browser's clock, its frames handed
// to the page's script and the page's keys fed to it. The script (page.js) calls the
// functions exported below; the model calls back into the script when a frame is finished
// and when it waits for the browser.
#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "intro/intro_sequence.h"
#include "own_intro/intro_blocks_in_place.h"
#include "platform/emulated/machine/machine.h"
#include "presentation/frame_resampler.h"
#include "presentation/line_changes.h"
#include "presentation/refresh_pacing.h"
#include "presentation/resampled_recording.h"
#include "presentation/wall_clock.h"

namespace {

using namespace platform::emulated;

// These two call into the page's script. PictureReady tells it that a frame's picture is
// ready in the buffer flumox_picture points at, and whether it changed since the last one.
// WaitUntil hands the browser back its thread until performance.now() reaches the moment
// given, or longer while the page is hidden; a moment already past resumes at once.
EM_JS(void, PictureReady, (double index, bool changed), { Module.pictureReady(index, changed); });
EM_ASYNC_JS(void, WaitUntil, (double due_ms), { await Module.waitUntil(due_ms); });
// Hands the browser back its thread until the page's play button is pressed, or the run is
// stopped.
EM_ASYNC_JS(void, WaitForPlay, (), { await Module.waitForPlay(); });

// Where a run begins to be shown: at the start, or at the main display's first frame (the
// program's first look for a key), reached flat out and unseen; there it plays on paced, or
// stands still until the page's play button is pressed.
enum class Start { kBeginning, kMainDisplay, kStillAtMainDisplay };

// flumox_play's answer for a run stopped by flumox_stop, which is no exit code.
constexpr int kStopped = -2;

// A key code from the page with this bit set is a grey key, sent after the 0E0h prefix.
constexpr int kGreyKey = 0x100;

// A picture for the canvas, which takes bytes R, G, B, A: little-endian words 0xAABBGGRR.
// Only the lines drawn anew since the last picture are turned round.
class CanvasPicture {
 public:
  // Returns whether any line changed.
  bool Take(const Frame& frame) {
    line_changes_.Take(frame, false, changed_lines_);
    for (const presentation::RowSpan lines : changed_lines_) {
      const size_t first = static_cast<size_t>(lines.first) * Frame::kWidth;
      const size_t end = static_cast<size_t>(lines.end) * Frame::kWidth;
      for (size_t dot = first; dot < end; ++dot) {
        const uint32_t rgb = frame.pixels[dot];
        pixels_[dot] = 0xFF000000u | (rgb & 0x00FF00u) | (rgb >> 16 & 0xFFu) | (rgb & 0xFFu) << 16;
      }
    }
    return !changed_lines_.empty();
  }

  uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(pixels_.data()); }

 private:
  std::vector<uint32_t> pixels_ =
      std::vector<uint32_t>(Frame::kWidth * Frame::kHeight, 0xFF000000u);
  presentation::LineChanges line_changes_;
  std::vector<presentation::RowSpan> changed_lines_;
};

// One run of the intro. Between two frames the model runs ahead of the browser's clock, by a
// frame at most; at the end of each it waits until the beam would have drawn it, paced as
// the native players are (the standard library's steady clock is performance.now() here).
// Paced, the page can also show at each of the browser's refreshes the resampler's picture
// for that moment, as the window does on a display of another rate than the model's.
//
// Flat out, it only lets the browser draw and take input between frames; given a refresh
// rate, its pictures are then the frames resampled to that rate, as the recorder's --fps
// gives them, instead of the display frames.
//
// A run that starts later than the beginning runs flat out and unseen until then; its
// pictures are numbered from the run's first frame all the same.
class PageRun {
 public:
  PageRun(bool paced, double refresh_rate, Start start)
      : paced_(paced), start_(start), showing_(start == Start::kBeginning) {
    if (paced && showing_) pacer_.emplace(machine.Now());
    if (refresh_rate != 0) {
      resampled_.emplace(refresh_rate, [this](const Frame& frame, DotClock) { Show(frame); });
    }
    machine.SetFrameSink([this](Frame& frame) {
      newest_end_ = frame.completed_at + kDotsPerFrame;
      frame_ended_ = true;
      if (!showing_) {
        // The picture is kept up to date, so that it is whole when the showing starts.
        picture_.Take(frame);
        ++pictures_shown_;
      } else if (!resampled_) {
        Show(frame);
      }
      // The resamplers take the frame by exchange, after it is shown. A run resamples its
      // pictures flat out or its refreshes paced, never both.
      if (resampled_ && showing_) {
        resampled_->Add(frame);
      } else if (pacer_) {
        resampler_.Add(frame, frame.completed_at);
        resampler_fed_ = true;
      }
    });
    machine.SetSyncHandler([this](DotClock now) { Sync(now); });
    if (!showing_) {
      // The main display looks for a key after each of its frames (INT 16h, function 01h);
      // nothing before it does.
      machine.SetInterruptObserver([this](uint8_t number, const platform::Registers& registers) {
        if (number == 0x16 && registers.ax >> 8 == 0x01) main_display_reached_ = true;
      });
    }
  }

  // Returns the program's exit code, or kStopped.
  int Play() {
    const int exit_code = RunProgram(machine, &intro::IntroSequence);
    if (stopping_) return kStopped;
    // This is the screen as the program left it, like the recorder's last frame.
    Frame still;
    machine.RenderStill(still);
    if (resampled_) {
      resampled_->Add(still);
      resampled_->Finish();
    } else {
      Show(still);
    }
    return exit_code;
  }

  uint8_t* Picture() { return picture_.Bytes(); }

  // Ends the run at its next moment of virtual time, unshown.
  void Stop() { stopping_ = true; }

  // Returns the resampler's picture for the present moment on a display that refreshes
  // every `refresh_ms`, or null when the picture is the latest frame's: on a display within
  // 1 % of the model's rate, before the run is paced, and when nothing changed. A resampler
  // that has no frame yet (the run has just begun to be shown, or the rate changed) has no
  // picture to give either.
  uint8_t* Refreshed(double refresh_ms) {
    if (!pacer_ || refresh_ms <= 0) return nullptr;
    const std::chrono::duration<double, std::milli> refresh(refresh_ms);
    if (presentation::NearTheModelsRate(
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(refresh))) {
      return nullptr;
    }
    const double rate = 1000 / refresh_ms;
    if (resampler_.Window() != presentation::ResamplingWindow(rate)) {
      resampler_ = presentation::FrameResampler(presentation::ResamplingWindow(rate));
      resampler_fed_ = false;
      refreshed_until_ = 0;
      return nullptr;
    }
    if (!resampler_fed_) return nullptr;
    // The moment is never one the model has not reached, nor earlier than the last.
    const DotClock now = std::min(pacer_->At(presentation::WallClock::now()), newest_end_);
    if (now <= refreshed_until_) return nullptr;
    refreshed_until_ = now;
    return refreshed_.Take(resampler_.Blend(now)) ? refreshed_.Bytes() : nullptr;
  }

  // The machine is lenient, as the players' machines are: accesses the model does not know
  // are only counted.
  Machine machine{LenientOptions()};

 private:
  void Show(const Frame& frame) {
    const bool changed = picture_.Take(frame);
    // Pictures are numbered as the recorder numbers its files: the display frames first,
    // then the still, or the resampled frames.
    PictureReady(static_cast<double>(pictures_shown_++), changed);
  }

  void Sync(DotClock now) {
    // The machine ends the program by unwinding it, as the program's own exit does.
    if (stopping_) throw ProgramExit{};
    if (!showing_ && main_display_reached_) StartShowing();
    if (!frame_ended_) return;
    frame_ended_ = false;
    double due = 0;
    if (pacer_) {
      const std::chrono::duration<double, std::milli> lead = pacer_->Lead(now);
      due = emscripten_get_now() + lead.count();
    }
    WaitUntil(due);
    if (stopping_) throw ProgramExit{};
  }

  // Shows the latest frame, the main display's first, and from then on every frame.
  void StartShowing() {
    showing_ = true;
    PictureReady(static_cast<double>(pictures_shown_ - 1), true);
    if (start_ == Start::kStillAtMainDisplay) {
      WaitForPlay();
      if (stopping_) throw ProgramExit{};
    }
    if (paced_) pacer_.emplace(machine.Now());
  }

  const bool paced_;
  const Start start_;
  bool showing_;
  bool main_display_reached_ = false;
  bool stopping_ = false;
  std::optional<presentation::WallClockPacer> pacer_;
  bool frame_ended_ = false;
  uint64_t pictures_shown_ = 0;
  CanvasPicture picture_;
  std::optional<presentation::ResampledRecording> resampled_;
  // For the refreshes of a paced run: the frames so far, the end of the newest, and the
  // moment of the last refresh's picture.
  presentation::FrameResampler resampler_{presentation::ResamplingWindow(60)};
  bool resampler_fed_ = false;
  DotClock newest_end_ = 0;
  DotClock refreshed_until_ = 0;
  CanvasPicture refreshed_;
};

// The run on the page, kept after it ends so that its last picture and screen stay readable.
std::unique_ptr<PageRun> run;
// The blocks of one's own intro that the page gave, or none for the program's own.
std::vector<uint8_t> own_blocks;

}  // namespace

extern "C" {

// Plays the intro once and returns its exit code, or kStopped when flumox_stop ended it.
// Flat out, a key press and a Ctrl-Break may be set at moments of virtual time (in seconds;
// negative for none), as the recorder's, and a refresh rate other than 0 resamples the
// pictures to it. A time the clock cannot hold (NaN, or past its end), a rate the resampler
// does not take, or a start that is no Start is refused with -1, and nothing runs. `start`
// is where the showing begins.
int flumox_play(int paced, double key_at, double break_at, double refresh_rate, int start) {
  const std::optional<DotClock> key_dots = key_at < 0 ? std::nullopt : DotsFromSeconds(key_at);
  const std::optional<DotClock> break_dots =
      break_at < 0 ? std::nullopt : DotsFromSeconds(break_at);
  if ((!(key_at < 0) && !key_dots) || (!(break_at < 0) && !break_dots)) return -1;
  if (refresh_rate != 0 && !(refresh_rate >= presentation::kLowestResampledRate &&
                             refresh_rate <= presentation::kHighestResampledRate)) {
    return -1;
  }
  if (start < 0 || start > static_cast<int>(Start::kStillAtMainDisplay)) return -1;
  run.reset();
  run = std::make_unique<PageRun>(paced != 0, refresh_rate, static_cast<Start>(start));
  if (key_dots) run->machine.ScheduleKeyPress(*key_dots, scan_code::kSpace);
  if (break_dots) run->machine.ScheduleCtrlBreak(*break_dots);
  const own_intro::IntroBlocksInPlace blocks(own_blocks);
  return run->Play();
}

// The rates the page's pictures may be resampled to, as the recorder's --fps takes them.
double flumox_lowest_rate() {
  return presentation::kLowestResampledRate;
}
double flumox_highest_rate() {
  return presentation::kHighestResampledRate;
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

// Returns the picture for a refresh of the browser now, on a display that refreshes every
// `refresh_ms`, or null to show the latest frame (see PageRun::Refreshed).
uint8_t* flumox_refreshed_picture(double refresh_ms) {
  return run ? run->Refreshed(refresh_ms) : nullptr;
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

// Ends the run under way without showing more of it; its flumox_play returns kStopped once
// the page has woken it from its wait.
void flumox_stop() {
  if (run) run->Stop();
}

}  // extern "C"
