#include "player/window/window_player.h"

#include <SDL.h>

#include <chrono>
#include <optional>
#include <thread>

#include "intro/intro_sequence.h"
#include "platform/emulated/machine.h"
#include "player/port_trace.h"
#include "player/window/refresh_pacing.h"
#include "player/window/window_display.h"
#include "player/window/window_keymap.h"

namespace player {

namespace {

using namespace platform::emulated;
using WallClock = std::chrono::steady_clock;
using Dots = std::chrono::duration<int64_t, std::ratio<1, kDotClockHz>>;

// Unwinds the intro out of RunProgram when the window is closed.
struct WindowClosed {};

constexpr uint8_t kExtendedPrefix = 0xE0;
// Further behind the wall clock than this (the process was stopped, the window dragged),
// the model picks up from now instead of racing to catch up.
constexpr auto kLagLimit = std::chrono::milliseconds(100);

// Runs the machine against the wall clock, shows its frames and feeds it the keyboard.
// Between two frames the model runs ahead of the wall clock, by a frame at most; at the end
// of each it waits until the beam would have drawn it, shows it and takes the input. Of the
// frames, only those the display has a refresh for are drawn and presented.
class RealTimeRun {
 public:
  RealTimeRun(Machine& machine, WindowDisplay& display)
      : machine_(machine), display_(display), pacing_(display.Refresh()) {
    machine_.SetSyncHandler([this](DotClock now) { Sync(now); });
    machine_.SetFrameSink([this](const Frame& frame) {
      if (presenting_ && display_.Show(frame)) picture_waiting_ = true;
      // Whether the next frame is presented is known now, and only then is its picture drawn.
      presenting_ = pacing_.Take(Due(frame.completed_at + kDotsPerFrame));
      machine_.SetPixelsWanted(presenting_);
      frame_ended_ = true;
    });
  }

 private:
  WallClock::time_point Due(DotClock at) const {
    return start_ + std::chrono::duration_cast<WallClock::duration>(Dots(at));
  }

  void Sync(DotClock now) {
    if (!frame_ended_) return;
    const WallClock::time_point wall = WallClock::now();
    const WallClock::time_point due = Due(now);
    if (wall - due > kLagLimit) start_ += wall - due;
    // Behind: the picture waits until the model is back in step.
    if (due <= wall) return;
    std::this_thread::sleep_until(due);
    frame_ended_ = false;
    HandleEvents();
    if (picture_waiting_) {
      display_.Present();
      picture_waiting_ = false;
    }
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
            if (key->extended) machine_.KeyDown(kExtendedPrefix);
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
      if (key->extended) machine_.KeyDown(kExtendedPrefix);
      machine_.KeyDown(key->code);
    }
  }

  Machine& machine_;
  WindowDisplay& display_;
  RefreshPacing pacing_;
  WallClock::time_point start_ = WallClock::now();
  bool presenting_ = true;
  bool frame_ended_ = false;
  bool picture_waiting_ = false;
};

}  // namespace

int PlayInSdlWindow(const Options& options) {
  WindowDisplay display(options.scale, options.fullscreen);
  std::optional<PortTrace> trace;
  if (!options.trace_path.empty()) trace.emplace(options.trace_path);

  Machine machine;
  if (trace) machine.SetPortObserver([&trace](const PortAccess& access) { trace->Add(access); });
  RealTimeRun run(machine, display);
  try {
    const int exit_code = RunProgram(machine, &intro::IntroSequence);
    if (trace) trace->Finish();
    return exit_code;
  } catch (const WindowClosed&) {
    return kExitWindowClosed;
  }
}

}  // namespace player
