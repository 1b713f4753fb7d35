// The controlling terminal, which the player draws on: /dev/tty, never standard output, so
// redirecting standard output captures nothing.
#pragma once

#include <termios.h>

#include <chrono>
#include <string_view>

namespace player {

struct TerminalSize {
  int columns = 0;
  int rows = 0;
};

class Terminal {
 public:
  // Opens the controlling terminal without changing anything; throws PlayerError when the
  // player has none.
  Terminal();
  // Still playing (an error on the way): the modes back, whatever the terminal takes of
  // the reset.
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  TerminalSize Size() const;
  // Keys are neither echoed nor collected into lines and Ctrl-C stays a signal, but nothing
  // typed is ever read or discarded; the cursor is hidden. The settings found are saved for
  // EndPlay; called again while playing (after an outside stop), it only puts the play
  // modes back.
  void BeginPlay();
  // All of `bytes`, in one write() unless the terminal takes them in parts. Throws
  // PlayerError, or EndRequested when a signal to end interrupts a stalled write.
  void Write(std::string_view bytes);
  // Bytes typed and not yet read by anyone.
  int PendingInput() const;
  // Sleeps for `timeout`, or less when a signal comes or, with `until_typed`, when a key is
  // typed. Typed bytes stay unread, so while any are pending only the time and signals can
  // end the wait.
  void Sleep(std::chrono::steady_clock::duration timeout, bool until_typed) const;
  // After `farewell`: colours reset, the cursor shown, the saved modes back, at once and
  // without discarding what was typed.
  void EndPlay(std::string_view farewell);
  // EndPlay for a way out in trouble: what the terminal does not take at once is dropped.
  void AbandonPlay(std::string_view farewell);

 private:
  int descriptor_ = -1;
  termios saved_{};
  bool playing_ = false;
};

}  // namespace player
