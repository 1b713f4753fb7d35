/*
 * Rebuilds the intro's course from its DAC port traffic. Observe takes the accesses in order and
 * opens a group at each write of the write index; what follows decides its kind: 768 data bytes
 * make a palette level, while a status read after two components makes a raster line, closed by
 * its blue write. Completed work becomes events, which Course and Rasters read afterwards, and
 * breaches of raster order or timing go to Fault.
 */
#include "helpers/intro_run.h"

#include "platform/emulated/machine/clock.h"

namespace testing_support {

using namespace platform;
using platform::emulated::Beam;
using platform::emulated::kVisibleDots;

// Keeps the first ten faults and drops later ones, so the list's size is no count of them.
void IntroRun::Fault(const std::string& what) {
  if (raster_faults.size() < 10) raster_faults.push_back(what);
}

void IntroRun::Observe(const emulated::PortAccess& access) {
  if (access.write && access.port == kDacReadIndexPort) {
    capture_reads_ = 0;
    events.push_back({IntroEvent::Kind::kCapture, -1, access.time, Beam(access.time).frame});
    return;
  }
  if (!access.write && access.port == kDacDataPort && capture_reads_ >= 0) {
    ++capture_reads_;
    return;
  }
  if (access.write && access.port == kDacWriteIndexPort) {
    if (group_ == Group::kWrites && group_data_writes_ == 2) {
      // Two components followed by a new index is not the order in which a raster line
      // writes its colour.
      Fault("index written before the line's blue component");
    }
    group_ = Group::kWrites;
    group_start_ = access.time;
    group_data_writes_ = 0;
    group_interrupts_enabled_ = machine.InterruptsEnabled();
    if (access.value != 0) Fault("write index " + std::to_string(access.value));
    return;
  }
  if (access.write && access.port == kDacDataPort) {
    ++group_data_writes_;
    // Once true this stays true for the group, so interrupts enabled at the index, red or green
    // write still show at the blue one.
    group_interrupts_enabled_ = group_interrupts_enabled_ || machine.InterruptsEnabled();
    // Entry 63's red comes after 63 * 3 = 189 components, so it is the 190th; 256 * 3 = 768
    // completes the palette.
    if (group_ == Group::kWrites && group_data_writes_ == 190) entry_63_red_ = access.value;
    if (group_ == Group::kWrites && group_data_writes_ == 768) {
      events.push_back(
          {IntroEvent::Kind::kLevel, entry_63_red_, group_start_, Beam(group_start_).frame});
      group_ = Group::kNone;
    }
    if (group_ == Group::kRasterLine) {
      if (group_data_writes_ != 3) Fault("blue written out of order");
      const auto beam = Beam(access.time);
      if (beam.scan_line != static_cast<uint32_t>(raster_line_) || beam.dot < kVisibleDots) {
        Fault("line " + std::to_string(raster_line_) + " blue at scan line " +
              std::to_string(beam.scan_line) + " dot " + std::to_string(beam.dot));
      }
      // A timer tick or a key taken inside the loop would delay a later blue write past
      // its blanking on a real PC, though the model takes no time for it.
      if (group_interrupts_enabled_) {
        Fault("line " + std::to_string(raster_line_) + " written with interrupts enabled");
      }
      if (raster_line_ == 0) raster_start_ = group_start_;
      ++raster_index_writes;
      raster_data_writes += 3;
      if (++raster_line_ == 360) {
        events.push_back({IntroEvent::Kind::kRaster, -1, raster_start_, Beam(access.time).frame});
        raster_line_ = 0;
      }
      group_ = Group::kNone;
    }
    return;
  }
  if (!access.write && access.port == kInputStatusPort && group_ == Group::kWrites) {
    if (group_data_writes_ != 2)
      Fault("status polled after " + std::to_string(group_data_writes_) + " components");
    group_ = Group::kRasterLine;
    if (raster_line_ == 0 && raster_starting) raster_starting();
  }
}

std::string IntroRun::Course() const {
  std::string course;
  for (const IntroEvent& event : events) {
    if (!course.empty()) course += ' ';
    switch (event.kind) {
      case IntroEvent::Kind::kCapture:
        course += 'C';
        break;
      case IntroEvent::Kind::kLevel:
        course += 'L' + std::to_string(event.level);
        break;
      case IntroEvent::Kind::kRaster:
        course += 'F';
        break;
    }
  }
  return course;
}

std::vector<IntroEvent> IntroRun::Rasters() const {
  std::vector<IntroEvent> rasters;
  for (const IntroEvent& event : events) {
    if (event.kind == IntroEvent::Kind::kRaster) rasters.push_back(event);
  }
  return rasters;
}

}  // namespace testing_support
