#include "player/terminal/terminal_player.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/emulated/machine/machine.h"
#include "player/ending_signals.h"
#include "player/errors.h"
#include "player/intro_machine.h"
#include "player/terminal/terminal.h"
#include "player/terminal/terminal_pictures.h"
#include "player/terminal/terminal_screen.h"
#include "player/terminal/terminal_signals.h"
#include "presentation/wall_clock.h"

namespace player {

namespace {

using namespace platform::emulated;

constexpr std::string_view kClearScreen = "\x1b[0m\x1b[H\x1b[2J";

bool Fits(TerminalSize size) {
  return size.columns >= kTextColumns && size.rows >= kTextRows;
}

std::string SizeText(int columns, int rows) {
  return std::to_string(columns) + "x" + std::to_string(rows);
}

ColourMode ColourModeOfTerminal() {
  const char* advertised = std::getenv("COLORTERM");
  const std::string_view colour_term = advertised != nullptr ? advertised : "";
  return colour_term == "truecolor" || colour_term == "24bit" ? ColourMode::kTrueColour
                                                              : ColourMode::kPalette256;
}

// Returns the row of the display the cursor is on, from 0, or the nearest row when the
// cursor is off the page.
int CursorRow(const Frame& frame) {
  return std::clamp(frame.cursor_cell / kTextColumns, 0, kTextRows - 1);
}

// Runs the machine against the wall clock and shows its frames in the terminal, taking
// its keys and signals between two steps of the machine.
class TerminalRun {
 public:
  TerminalRun(Terminal& terminal, IntroMachine& intro)
      : terminal_(terminal),
        intro_(intro),
        machine_(intro.GetMachine()),
        screen_(ColourModeOfTerminal()) {
    terminal_.BeginPlay();
    machine_.SetSyncHandler([this](DotClock now) { Sync(now); });
    // The terminal shows cells and line colours, never the picture.
    machine_.SetPixelsWanted(false);
    machine_.SetFrameSink([this](const Frame& frame) {
      Show(frame);
      frame_ended_ = true;
    });
  }

  // On any way out but the end of Play, the cursor goes under the picture for whatever comes
  // next.
  ~TerminalRun() {
    machine_.SetSyncHandler({});
    machine_.SetFrameSink({});
    terminal_.AbandonPlay(fits_ ? screen_.Leave(kTextRows - 1) : std::string(kClearScreen));
  }
  TerminalRun(const TerminalRun&) = delete;
  TerminalRun& operator=(const TerminalRun&) = delete;

  // Returns the intro's exit code, with the screen as it left it on the terminal and the
  // cursor under its own.
  int Play() {
    input_seen_ = terminal_.PendingInput();
    pacer_ = presentation::WallClockPacer(machine_.Now());
    const int exit_code = intro_.Run();
    std::string farewell(kClearScreen);
    if (fits_) {
      Frame still;
      machine_.RenderStill(still);
      farewell.clear();
      screen_.Update(still, farewell);
      farewell += screen_.Leave(CursorRow(still));
    }
    terminal_.EndPlay(farewell);
    return exit_code;
  }

 private:
  // At the end of each display frame the model is a frame ahead of the wall clock at most:
  // the player sleeps until the beam would have drawn it, waking early only for a key or a
  // signal, so between frames it costs nothing.
  void Sync(DotClock now) {
    if (!frame_ended_) return;
    frame_ended_ = false;
    for (;;) {
      TakeSignalsAndKeys();
      const presentation::WallClock::duration lead = pacer_.Lead(now);
      if (lead <= presentation::WallClock::duration::zero()) return;
      terminal_.Sleep(lead, input_seen_ == 0);
    }
  }

  void TakeSignalsAndKeys() {
    ThrowIfEndRequested();
    if (signals_.TakeInterrupt()) machine_.PressCtrlBreak();
    if (signals_.TakeSuspend()) {
      terminal_.EndPlay(fits_ ? screen_.Leave(kTextRows - 1) : std::string(kClearScreen));
      StopAsSuspended();
    }
    if (signals_.TakeContinued()) {
      // The shell may have had the terminal meanwhile, so the modes, the picture and the
      // count of typed keys are all taken afresh.
      terminal_.BeginPlay();
      CheckSize();
      input_seen_ = terminal_.PendingInput();
    }
    if (signals_.TakeResize()) CheckSize();
    // A key is looked at but never read, so that it stays for the shell after the show.
    const int pending = terminal_.PendingInput();
    if (pending > input_seen_) machine_.PressKey(scan_code::kSpace);
    input_seen_ = pending;
  }

  void CheckSize() {
    const TerminalSize size = terminal_.Size();
    fits_ = Fits(size);
    screen_.Invalidate();
    if (!fits_) terminal_.Write(SizeNotice(size.columns, size.rows));
  }

  void Show(const Frame& frame) {
    const Frame* picture = pictures_.Add(frame);
    if (picture == nullptr || !fits_) return;
    bytes_.clear();
    screen_.Update(*picture, bytes_);
    if (!bytes_.empty()) terminal_.Write(bytes_);
  }

  Terminal& terminal_;
  IntroMachine& intro_;
  Machine& machine_;
  TerminalPictures pictures_;
  TerminalScreen screen_;
  SignalWatch signals_;
  bool fits_ = true;
  bool frame_ended_ = false;
  int input_seen_ = 0;
  // Started afresh when the play begins.
  presentation::WallClockPacer pacer_{0};
  std::string bytes_;
};

}  // namespace

int PlayInTerminal(const Options& options) {
  int exit_code = 0;
  int end_signal = 0;
  {
    Terminal terminal;
    if (const char* term = std::getenv("TERM");
        term != nullptr && std::string_view(term) == "dumb") {
      throw ProgramError("the terminal (TERM=dumb) cannot place the cursor or show colours");
    }
    const TerminalSize size = terminal.Size();
    if (!Fits(size)) {
      throw ProgramError("the terminal is " + SizeText(size.columns, size.rows) +
                         ", the intro needs at least " + SizeText(kTextColumns, kTextRows));
    }
    IntroMachine intro(options);
    try {
      TerminalRun run(terminal, intro);
      exit_code = run.Play();
    } catch (const EndRequested& request) {
      end_signal = request.signal;
    }
    if (end_signal == 0) intro.FinishTrace();
  }
  // With everything put back and the trace's partial file gone, the player now ends as the
  // signal would have ended it.
  if (end_signal != 0) DieOfSignal(end_signal);
  return exit_code;
}

}  // namespace player
