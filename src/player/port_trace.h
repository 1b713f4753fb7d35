// Writes every port access of a run as CSV: time in dots, scan line, dot, port, access, value
// and count. Consecutive reads of one port that return the same value make one row, with
// their count, so polling loops stay readable. What the model does not know is marked with a
// question mark: R? and W? for a port no chip of the model has, and I? for an interrupt call
// it does not serve, with INTnn in the port column and AX in hexadecimal as the value.
#pragma once

#include <optional>

#include "platform/emulated/machine/machine.h"
#include "player/output_file.h"

namespace player {

class PortTrace {
 public:
  // Throws UsageError when the file cannot be made.
  explicit PortTrace(const OutputTarget& target);

  void Add(const platform::emulated::PortAccess& access);
  void Add(const platform::emulated::UnmodelledCall& call);
  // Writes the last row and puts the file in place.
  void Finish();

 private:
  void Flush();

  OutputFile file_;
  std::optional<platform::emulated::PortAccess> pending_;
  uint64_t pending_count_ = 0;
};

}  // namespace player
