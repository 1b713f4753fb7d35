#include "player/window/window_player.h"

#include <SDL.h>

#include <chrono>
#include <optional>
#include <thread>
#include <utility>

#include "platform/emulated/machine/machine.h"
#include "player/intro_machine.h"
#include "player/window/present_log.h"
#include "player/window/window_display.h"
#include "player/window/window_keymap.h"
#include "presentation/frame_resampler.h"
#include "presentation/refresh_pacing.h"
#include "presentation/wall_clock.h"

namespace player {

namespace {

using namespace platform::emulated;

// Unwinds the intro out of RunProgram when the window is closed.
struct WindowClosed {};

// Runs the machine against the wall clock, shows its frames and feeds it the keyboard.
//
// On a display of the model's own rate (within 1 %), each frame is shown as it ends: between
// two frames the model runs ahead of the wall clock, by a frame at most; at the end of each it
// waits until the beam would have drawn it, shows it and takes the input. Of the frames, only
// those the display has a refresh for are drawn and presented.
//
// On any other display the refreshes keep a rhythm of their own, in virtual time: at each,
// the model waits until the wall clock reaches it, and the picture presented is the
// resampler's for that moment (or, without blending, the latest frame), so that the bars'
// on and off in every other frame shows as the steady half brightness a VGA monitor gives
// them, instead of beating against the display's rate.
class RealTimeRun {
 public:
  RealTimeRun(Machine& machine, WindowDisplay& display, bool blend)
      : machine_(machine),
        display_(display),
        pacing_(display.Refresh()),
        refresh_(std::chrono::duration_cast<presentation::Dots>(display.Refresh()).count()),
        on_refreshes_(!presentation::NearTheModelsRate(display.Refresh())),
        resampler_(presentation::ResamplingWindow(static_cast<double>(kDotClockHz) / refresh_)),
        blend_(blend && on_refreshes_) {
    machine_.SetSyncHandler([this](DotClock now) { Sync(now); });
    // Blended, every frame goes to the resampler, which mixes most lines from their colours.
    machine_.SetPixelsDeferred(blend_);
    machine_.SetFrameSink([this](Frame& frame) {
      // The wall clock is counted from the end of the first frame, which is shown as soon as
      // it is drawn rather than a frame's time after the window opened.
      if (!pacer_) pacer_.emplace(frame.completed_at);
      if (on_refreshes_) {
        TakeForRefreshes(frame);
        return;
      }
      if (presenting_ && display_.Show(frame)) picture_waiting_ = true;
      // Whether the next frame is presented is known now, and only then is its picture drawn.
      presenting_ = pacing_.Take(pacer_->Due(frame.completed_at + kDotsPerFrame));
      machine_.SetPixelsWanted(presenting_);
      frame_ended_ = true;
    });
  }

 private:
  void TakeForRefreshes(Frame& frame) {
    const DotClock completed_at = frame.completed_at;
    // A refresh that came before this frame ended is presented without it.
    if (completed_at > 0) SyncToRefreshes(completed_at - 1);
    if (next_refresh_ == 0) next_refresh_ = completed_at;
    if (blend_) {
      resampler_.Add(frame, completed_at);
    } else {
      // Kept by exchange and drawn only if a refresh comes before the next: a display slower
      // than the model's skips some frames.
      std::swap(latest_, frame);
      latest_taken_ = true;
    }
  }

  void Sync(DotClock now) {
    if (on_refreshes_) {
      SyncToRefreshes(now);
      return;
    }
    if (!frame_ended_) return;
    // When the model is behind, the picture waits until it is back in step.
    const presentation::WallClock::duration lead = pacer_->Lead(now);
    if (lead <= presentation::WallClock::duration::zero()) return;
    std::this_thread::sleep_for(lead);
    frame_ended_ = false;
    HandleEvents();
    if (picture_waiting_) {
      display_.Present();
      picture_waiting_ = false;
    }
  }

  // Presents the refresh that is due, once the model has reached it. A model that fell
  // behind by more than a refresh lets the ones it missed go.
  void SyncToRefreshes(DotClock now) {
    if (next_refresh_ == 0 || now < next_refresh_) return;
    const DotClock refresh = next_refresh_ + (now - next_refresh_) / refresh_ * refresh_;
    next_refresh_ = refresh + refresh_;
    const presentation::WallClock::duration lead = pacer_->Lead(refresh);
    if (lead > presentation::WallClock::duration::zero()) std::this_thread::sleep_for(lead);
    HandleEvents();
    if (blend_) {
      const Frame& blend = resampler_.Blend(refresh);
      display_.Show(blend);
      if (log_.Enabled()) shown_ = PresentLog::Of(blend);
    } else if (latest_taken_) {
      display_.Show(latest_);
      if (log_.Enabled()) shown_ = PresentLog::Of(latest_);
      latest_taken_ = false;
    }
    display_.Present();
    log_.Presented(refresh, shown_);
  }

  void HandleEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      switch (event.type) {
        case SDL_QUIT:
          throw WindowClosed{};
        case SDL_KEYDOWN:
          KeyPressed(event.key);
          break;
        case SDL_KEYUP:
          if (const std::optional<PcKey> key = PcKeyFor(event.key.keysym.scancode)) {
            if (key->extended) machine_.KeyDown(scan_code::kExtendedPrefix);
            machine_.KeyUp(key->code);
          }
          break;
        case SDL_WINDOWEVENT:
          if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
              event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            display_.Invalidate();
          }
          break;
        default:
          break;
      }
    }
  }

  void KeyPressed(const SDL_KeyboardEvent& event) {
    const SDL_Scancode scancode = event.keysym.scancode;
    const bool alt = event.keysym.mod & KMOD_ALT;
    const bool ctrl = event.keysym.mod & KMOD_CTRL;
    if (alt && (scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER)) {
      if (!event.repeat) display_.ToggleFullscreen();
      return;
    }
    if (ctrl && (scancode == SDL_SCANCODE_PAUSE || scancode == SDL_SCANCODE_C)) {
      if (!event.repeat) machine_.PressCtrlBreak();
      return;
    }
    // Held keys repeat, as the keyboard's typematic does.
    if (const std::optional<PcKey> key = PcKeyFor(scancode)) {
      if (key->extended) machine_.KeyDown(scan_code::kExtendedPrefix);
      machine_.KeyDown(key->code);
    }
  }

  Machine& machine_;
  WindowDisplay& display_;
  presentation::RefreshPacing pacing_;
  std::optional<presentation::WallClockPacer> pacer_;
  bool presenting_ = true;
  bool frame_ended_ = false;
  bool picture_waiting_ = false;
  // A refresh of the display, in dots, and whether frames are shown at refreshes of its own.
  DotClock refresh_;
  bool on_refreshes_;
  presentation::FrameResampler resampler_;
  bool blend_;
  // Without blending, the latest frame, and whether it came since the last refresh.
  Frame latest_;
  bool latest_taken_ = false;
  // The next refresh's moment in virtual time; 0 until the first frame.
  DotClock next_refresh_ = 0;
  PresentLog log_;
  PresentLog::Picture shown_;
};

}  // namespace

int PlayInSdlWindow(const Options& options) {
  WindowDisplay display(options.scale, options.fullscreen);
  IntroMachine intro(options);
  RealTimeRun run(intro.GetMachine(), display, options.blend);
  try {
    const int exit_code = intro.Run();
    intro.FinishTrace();
    return exit_code;
  } catch (const WindowClosed&) {
    return kExitWindowClosed;
  }
}

}  // namespace player
