/*
 * Writes port accesses and unmodelled calls as CSV rows in the order they are added. The latest
 * port access is held back in pending_ so that equal reads after it can be counted into one row;
 * another access, a call or Finish writes it out.
 */
#include "player/port_trace.h"

#include <cinttypes>
#include <cstdio>

namespace player {

using platform::emulated::Beam;
using platform::emulated::PortAccess;
using platform::emulated::UnmodelledCall;

PortTrace::PortTrace(const OutputTarget& target) : file_(target) {
  if (!file_.Write("time_dots,scan_line,dot,port,access,value,count\n")) throw file_.Failure();
}

void PortTrace::Flush() {
  if (!pending_) return;
  const auto beam = Beam(pending_->time);
  char row[96];
  const int length =
      std::snprintf(row, sizeof row, "%" PRIu64 ",%u,%u,%03X,%c%s,%u,%" PRIu64 "\n", pending_->time,
                    beam.scan_line, beam.dot, pending_->port, pending_->write ? 'W' : 'R',
                    pending_->modelled ? "" : "?", pending_->value, pending_count_);
  if (!file_.Write({row, static_cast<size_t>(length)})) throw file_.Failure();
  pending_.reset();
}

void PortTrace::Add(const PortAccess& access) {
  // Three reads in a row of one port with one value give a single row with the first read's time
  // and count 3. Writes are never merged.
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
  // The held access came before this call, so its row must go first.
  Flush();
  const auto beam = Beam(call.time);
  char row[64];
  const int length = std::snprintf(row, sizeof row, "%" PRIu64 ",%u,%u,INT%02X,I?,%04X,1\n",
                                   call.time, beam.scan_line, beam.dot, call.number, call.ax);
  if (!file_.Write({row, static_cast<size_t>(length)})) throw file_.Failure();
}

void PortTrace::Finish() {
  // Without this the last held access would be missing from the file.
  Flush();
  file_.Commit();
}

}  // namespace player
