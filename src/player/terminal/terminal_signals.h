// The signals a terminal program answers: Ctrl-C, a resize, Ctrl-Z and being continued,
// and every signal that would end it (SIGTERM, SIGHUP, SIGPIPE, SIGUSR1 and the others).
// The handlers only take note; the player acts on them between two steps of the model PC.
#pragma once

#include <signal.h>

#include <array>

#include "player/ending_signals.h"

namespace player {

class SignalWatch {
 public:
  // Installs the handlers; the previous ones come back when the watch ends.
  SignalWatch();
  ~SignalWatch();
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  // Each is true once for any number of its signals since it was last asked.
  bool TakeInterrupt();
  bool TakeResize();
  bool TakeSuspend();
  bool TakeContinued();

 private:
  std::array<struct sigaction, kEndingSignals.size() + 3> previous_{};
};

// This unwinds the player when a signal asked it to end.
struct EndRequested {
  int signal = 0;
};

// Throws EndRequested if such a signal came.
void ThrowIfEndRequested();

// Stops the process as Ctrl-Z does; returns once it is continued.
void StopAsSuspended();

}  // namespace player
