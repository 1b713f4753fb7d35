// Writes every port access of a run as CSV. Consecutive reads of one port that return the
// same value make one row, with their count, so polling loops stay readable.
#pragma once

#include <optional>
#include <string>

#include "platform/emulated/machine.h"
#include "player/output_file.h"

namespace player {

class PortTrace {
 public:
  explicit PortTrace(const std::string& path);

  void Add(const platform::emulated::PortAccess& access);
  // Writes the last row and puts the file in place.
  void Finish();

 private:
  void Flush();

  OutputFile file_;
  std::optional<platform::emulated::PortAccess> pending_;
  uint64_t pending_count_ = 0;
};

}  // namespace player
