/*
 * Turns signals into flags that ordinary code polls. While a SignalWatch lives, NoteSignal sets a
 * file-wide flag for the signal that came; the Take methods read and clear theirs, while
 * ThrowIfEndRequested turns the noted ending signal into an exception and leaves it set. The flags
 * are shared by the process, so constructing a second watch would wipe what the first had noted.
 */
#include "player/terminal/terminal_signals.h"

#include <unistd.h>

#include <algorithm>
#include <csignal>

namespace player {

namespace {

// The destructor pairs this order with previous_ by index, so both arrays must keep the same
// length.
constexpr auto kWatched = [] {
  std::array<int, kEndingSignals.size() + 3> watched{SIGWINCH, SIGTSTP, SIGCONT};
  std::copy(kEndingSignals.begin(), kEndingSignals.end(), watched.begin() + 3);
  return watched;
}();

volatile std::sig_atomic_t interrupt_pending = 0;
volatile std::sig_atomic_t resize_pending = 0;
volatile std::sig_atomic_t suspend_pending = 0;
volatile std::sig_atomic_t continued_pending = 0;
volatile std::sig_atomic_t termination = 0;

extern "C" void NoteSignal(int number) {
  switch (number) {
    case SIGINT:
      interrupt_pending = 1;
      break;
    case SIGWINCH:
      resize_pending = 1;
      break;
    case SIGTSTP:
      suspend_pending = 1;
      break;
    case SIGCONT:
      continued_pending = 1;
      break;
    default:
      // A later ending signal overwrites an earlier one: EndRequested carries the last number.
      termination = number;
      break;
  }
}

bool Take(volatile std::sig_atomic_t& flag) {
  if (flag == 0) return false;
  // A signal that lands between the test and this line is not lost, since the call still returns
  // true.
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

SignalWatch::SignalWatch() {
  static_assert(kWatched.size() == std::tuple_size_v<decltype(previous_)>);
  // Cleared before any handler is installed, so that a signal noted during construction survives.
  for (volatile std::sig_atomic_t* flag :
       {&interrupt_pending, &resize_pending, &suspend_pending, &continued_pending, &termination}) {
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
    // The old action is saved even for an ignored signal, because the destructor restores every
    // entry.
    sigaction(kWatched[at], nullptr, &previous_[at]);
    if (previous_[at].sa_handler != SIG_IGN) sigaction(kWatched[at], &action, nullptr);
  }
}

SignalWatch::~SignalWatch() {
  for (size_t at = 0; at < kWatched.size(); ++at) sigaction(kWatched[at], &previous_[at], nullptr);
}

bool SignalWatch::TakeInterrupt() {
  return Take(interrupt_pending);
}
bool SignalWatch::TakeResize() {
  return Take(resize_pending);
}
bool SignalWatch::TakeSuspend() {
  return Take(suspend_pending);
}
bool SignalWatch::TakeContinued() {
  return Take(continued_pending);
}

void ThrowIfEndRequested() {
  if (termination != 0) throw EndRequested{termination};
}

void StopAsSuspended() {
  struct sigaction ours {};
  SetDefault(SIGTSTP, &ours);
  // With NoteSignal still installed this would only set suspend_pending; the default action is
  // what stops the process. Our handler goes back once it continues.
  raise(SIGTSTP);
  sigaction(SIGTSTP, &ours, nullptr);
}

}  // namespace player
