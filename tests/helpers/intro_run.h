// Runs the whole intro on a model PC and reads its course from the port accesses: palette
// captures, palette levels and raster outputs, with the moment each began.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "intro/intro_sequence.h"
#include "platform/emulated/machine/machine.h"
#include "platform/vga_ports.h"

namespace testing_support {

using platform::emulated::DotClock;

struct IntroEvent {
  enum class Kind { kCapture, kLevel, kRaster };
  Kind kind = Kind::kRaster;
  int level = -1;  // for kLevel: the value written for entry 3Fh's red (63 at level 63)
  DotClock start = 0;
  uint64_t display_frame = 0;
};

class IntroRun {
 public:
  explicit IntroRun(platform::emulated::MachineOptions options = {}) : machine(options) {
    machine.SetPortObserver(
        [this](const platform::emulated::PortAccess& access) { Observe(access); });
  }

  int Run() { return exit_code = platform::emulated::RunProgram(machine, &intro::IntroSequence); }

  // The events as text, e.g. "C L0 F F ...": C capture, Ln level n, F a raster output.
  std::string Course() const;
  std::vector<IntroEvent> Rasters() const;

  platform::emulated::Machine machine;
  // Called as each raster output starts its first line.
  std::function<void()> raster_starting;
  std::vector<IntroEvent> events;
  int exit_code = -1;
  // Raster output faults: a wrong port order or value, a blue write outside the horizontal
  // blanking after its scan line, or a write of a raster line with interrupts enabled.
  std::vector<std::string> raster_faults;
  int raster_index_writes = 0;
  int raster_data_writes = 0;

 private:
  void Observe(const platform::emulated::PortAccess& access);
  void Fault(const std::string& what);

  enum class Group { kNone, kWrites, kRasterLine };
  Group group_ = Group::kNone;
  DotClock group_start_ = 0;
  int group_data_writes_ = 0;
  bool group_interrupts_enabled_ = false;
  int entry_63_red_ = -1;
  int raster_line_ = 0;
  DotClock raster_start_ = 0;
  int capture_reads_ = -1;
};

}  // namespace testing_support
