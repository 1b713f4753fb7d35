#include "player/port_trace.h"

#include <cinttypes>

namespace player {

using platform::emulated::Beam;
using platform::emulated::PortAccess;
using platform::emulated::UnmodelledCall;

PortTrace::PortTrace(const std::string& path) : file_(path) {
  std::fputs("time_dots,scan_line,dot,port,access,value,count\n", file_.Stream());
}

void PortTrace::Flush() {
  if (!pending_) return;
  const auto beam = Beam(pending_->time);
  std::fprintf(file_.Stream(), "%" PRIu64 ",%u,%u,%03X,%c%s,%u,%" PRIu64 "\n", pending_->time,
               beam.scan_line, beam.dot, pending_->port, pending_->write ? 'W' : 'R',
               pending_->modelled ? "" : "?", pending_->value, pending_count_);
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

void PortTrace::Add(const UnmodelledCall& call) {
  Flush();
  const auto beam = Beam(call.time);
  std::fprintf(file_.Stream(), "%" PRIu64 ",%u,%u,INT%02X,I?,%04X,1\n", call.time, beam.scan_line,
               beam.dot, call.number, call.ax);
}

void PortTrace::Finish() {
  Flush();
  file_.Commit();
}

}  // namespace player
