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
  // Opens the controlling terminal without changing anything; throws ProgramError when the
  // player has none.
  Terminal();
  // If the player is still playing (an error ended it on the way), this puts the saved modes
  // back and writes the reset, as much of it as the terminal takes at once.
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  TerminalSize Size() const;
  // Sets the terminal up for play: keys are neither echoed nor collected into lines, Ctrl-C
  // stays a signal, nothing typed is ever read or discarded, and the cursor is hidden. The
  // settings found are saved for EndPlay. Called again while playing (after an outside
  // stop), it only puts the play modes back.
  void BeginPlay();
  // Writes all of `bytes`, in one write() unless the terminal takes them in parts. Throws
  // ProgramError, or EndRequested when a signal to end interrupts a stalled write.
  void Write(std::string_view bytes);
  // Returns how many bytes were typed and not yet read by anyone.
  int PendingInput() const;
  // Sleeps for `timeout`, or less when a signal comes or, with `until_typed`, when a key is
  // typed. Typed bytes stay unread, so while any are pending only the time and signals can
  // end the wait.
  void Sleep(std::chrono::steady_clock::duration timeout, bool until_typed) const;
  // Writes `farewell`, then resets the colours, shows the cursor and puts the saved modes
  // back, at once and without discarding what was typed.
  void EndPlay(std::string_view farewell);
  // Does what EndPlay does, for a way out in trouble: what the terminal does not take at
  // once is dropped.
  void AbandonPlay(std::string_view farewell);

 private:
  int descriptor_ = -1;
  termios saved_{};
  bool playing_ = false;
};

}  // namespace player
