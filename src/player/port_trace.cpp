#include "player/port_trace.h"

#include <cinttypes>

namespace player {

using platform::emulated::Beam;
using platform::emulated::PortAccess;

PortTrace::PortTrace(const std::string& path) : file_(path) {
  std::fputs("time_dots,scan_line,dot,port,access,value,count\n", file_.Stream());
}

void PortTrace::Flush() {
  if (!pending_) return;
  const auto beam = Beam(pending_->time);
  std::fprintf(file_.Stream(), "%" PRIu64 ",%u,%u,%03X,%c,%u,%" PRIu64 "\n", pending_->time,
               beam.scan_line, beam.dot, pending_->port, pending_->write ? 'W' : 'R',
               pending_->value, pending_count_);
  pending_.reset();
}

void PortTrace::Add(const PortAccess& access) {
  if (pending_ && !access.write && !pending_->write && access.port == pending_->port &&
      access.value == pending_->value) {
    ++pending_count_;
    return;
  }
  Flush();
  pending_ = access;
  pending_count_ = 1;
}

void PortTrace::Finish() {
  Flush();
  file_.Commit();
}

}  // namespace player
