/*
 * Turns signals into flags that ordinary code reads when it is ready. A SignalWatch installs one
 * handler for the watched signals and restores the previous actions at its end. The handler only
 * sets process-wide flags, which the Take methods clear as they read and ThrowIfEndRequested
 * leaves set.
 */
#include "player/terminal/terminal_signals.h"

#include <unistd.h>

#include <algorithm>
#include <csignal>

namespace player {

namespace {

constexpr auto kWatched = [] {
  std::array<int, kEndingSignals.size() + 3> watched{SIGWINCH, SIGTSTP, SIGCONT};
  std::copy(kEndingSignals.begin(), kEndingSignals.end(), watched.begin() + 3);
  return watched;
}();

volatile std::sig_atomic_t InterruptPending = 0;
volatile std::sig_atomic_t ResizePending = 0;
volatile std::sig_atomic_t SuspendPending = 0;
volatile std::sig_atomic_t ContinuedPending = 0;
volatile std::sig_atomic_t Termination = 0;

extern "C" void NoteSignal(int number) {
  switch (number) {
    case SIGINT:
      InterruptPending = 1;
      break;
    case SIGWINCH:
      ResizePending = 1;
      break;
    case SIGTSTP:
      SuspendPending = 1;
      break;
    case SIGCONT:
      ContinuedPending = 1;
      break;
    default:
      Termination = number;
      break;
  }
}

// The flag is cleared before the caller acts, so a signal that comes during that work is kept for
// the next call.
bool Take(volatile std::sig_atomic_t& flag) {
  if (flag == 0) return false;
  flag = 0;
  return true;
}

void SetDefault(int number, struct sigaction* previous) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(number, &action, previous);
}

}  // namespace

// The flags are cleared before the first handler goes in, so a signal that arrives during the
// installation is not lost.
SignalWatch::SignalWatch() {
  static_assert(kWatched.size() == std::tuple_size_v<decltype(previous_)>);
  for (volatile std::sig_atomic_t* flag :
       {&InterruptPending, &ResizePending, &SuspendPending, &ContinuedPending, &Termination}) {
    *flag = 0;
  }
  struct sigaction action {};
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  // The handlers go without SA_RESTART, so that a write blocked on a stalled terminal
  // returns and a request to end is seen. A signal the player was started with ignored
  // (nohup) stays ignored.
  action.sa_flags = 0;
  for (size_t at = 0; at < kWatched.size(); ++at) {
    sigaction(kWatched[at], nullptr, &previous_[at]);
    if (previous_[at].sa_handler != SIG_IGN) sigaction(kWatched[at], &action, nullptr);
  }
}

SignalWatch::~SignalWatch() {
  for (size_t at = 0; at < kWatched.size(); ++at) sigaction(kWatched[at], &previous_[at], nullptr);
}

bool SignalWatch::TakeInterrupt() {
  return Take(InterruptPending);
}
bool SignalWatch::TakeResize() {
  return Take(ResizePending);
}
bool SignalWatch::TakeSuspend() {
  return Take(SuspendPending);
}
bool SignalWatch::TakeContinued() {
  return Take(ContinuedPending);
}

void ThrowIfEndRequested() {
  // Termination stays set, so later calls throw too, until a new SignalWatch clears it.
  if (Termination != 0) throw EndRequested{Termination};
}

// SIGTSTP stops the process only under its default action, so the current one is set aside for the
// raise, which returns after SIGCONT, and is then put back.
void StopAsSuspended() {
  struct sigaction ours {};
  SetDefault(SIGTSTP, &ours);
  raise(SIGTSTP);
  sigaction(SIGTSTP, &ours, nullptr);
}

}  // namespace player
