// The model PC a player runs the intro on, built the same way for the window, the terminal
// and the recorders. It runs leniently: a port, interrupt or BIOS function the model does not
// know is counted, and traced, instead of ending the show. With --trace, every port access
// goes to the trace file, which the player puts in place when its own output is complete.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/emulated/machine/machine.h"
#include "player/options.h"
#include "player/port_trace.h"

namespace player {

class IntroMachine {
 public:
  // Throws UsageError when the trace file cannot be made.
  explicit IntroMachine(const Options& options);
  // This one takes the trace's path looked at already, beside the other outputs.
  IntroMachine(const Options& options, const std::optional<OutputTarget>& trace);

  platform::emulated::Machine& GetMachine() { return machine_; }
  // Runs the intro to its end, with the blocks of art and words the options ask for;
  // returns its exit code.
  int Run();
  // Puts the trace in place, if there is one; throws ProgramError if it cannot be written.
  void FinishTrace();

 private:
  const std::vector<uint8_t>& intro_blocks_;
  std::optional<PortTrace> trace_;
  platform::emulated::Machine machine_;
};

}  // namespace player
