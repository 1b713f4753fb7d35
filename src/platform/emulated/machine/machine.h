// The model PC: the bus and the clock, with the chips on them (the VGA, the timer, the
// keyboard and the interrupt logic) and the BIOS (bios.h), modelled as far as the intro
// relies on them and no further. The platform functions of machine.h (the
// interface) reach the machine installed with MachineScope.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/emulated/bios/bios.h"
#include "platform/emulated/machine/clock.h"
#include "platform/emulated/machine/keyboard.h"
#include "platform/emulated/machine/scan_codes.h"
#include "platform/emulated/machine/timer.h"
#include "platform/emulated/vga/vga.h"
#include "platform/machine.h"

namespace platform::emulated {

// The address of the byte a real-mode segment and offset name, as the machine's memory takes
// it: the segment counts 16 bytes a step.
constexpr uint32_t Linear(uint16_t segment, uint16_t offset) {
  return (static_cast<uint32_t>(segment) << 4) + offset;
}

struct MachineOptions {
  AdapterModel adapter;
  // A display whose status register never reports a vertical retrace.
  bool retrace_stuck = false;
  // A strict machine throws UnmodelledAccess at the first port, interrupt or BIOS function
  // it does not know, so a test fails there; the players run leniently, and such accesses
  // are only counted and traced.
  bool strict = true;
  // Hears of every access to the VGA from power-on, the BIOS's included (see VgaAccess).
  VgaObserver vga_observer{};
};

// The options of the players' machines, which run leniently.
inline MachineOptions LenientOptions() {
  MachineOptions options;
  options.strict = false;
  return options;
}

struct PortAccess {
  DotClock time = 0;
  uint16_t port = 0;
  bool write = false;
  uint8_t value = 0;
  // False for a port no chip of the model has: a read returns FFh and a write is lost.
  bool modelled = true;
};

// A software interrupt the model does not serve, or a function of INT 10h or INT 16h its
// BIOS does not know; the call returns with the registers unchanged.
struct UnmodelledCall {
  DotClock time = 0;
  uint8_t number = 0;
  uint16_t ax = 0;
};

// How many accesses of each kind the model did not know.
struct UnmodelledCounts {
  uint64_t ports = 0;
  uint64_t interrupts = 0;
  uint64_t bios_functions = 0;
  bool operator==(const UnmodelledCounts&) const = default;
};

// Thrown by a strict machine at an access it does not know.
struct UnmodelledAccess : std::logic_error {
  using std::logic_error::logic_error;
};

// Thrown by EndProgram: unwinds the program back to RunProgram with its exit code.
struct ProgramExit {
  uint8_t code = 0;
};

class Machine {
 public:
  explicit Machine(MachineOptions options = {});
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // Hooks for players, recorders and tests.
  void SetFrameSink(Renderer::FrameSink sink) { vga_.SetFrameSink(std::move(sink)); }
  // See Renderer::SetPixelsWanted.
  void SetPixelsWanted(bool wanted) { vga_.SetPixelsWanted(wanted); }
  // See Renderer::SetPixelsDeferred.
  void SetPixelsDeferred(bool deferred) { vga_.SetPixelsDeferred(deferred); }
  // Called once per millisecond of virtual time: where a player meets the wall clock and
  // takes its input.
  void SetSyncHandler(std::function<void(DotClock)> handler) { sync_handler_ = std::move(handler); }
  void SetPortObserver(std::function<void(const PortAccess&)> observer) {
    port_observer_ = std::move(observer);
  }
  // Called at every interrupt call, before the model serves it.
  void SetInterruptObserver(std::function<void(uint8_t, const Registers&)> observer) {
    interrupt_observer_ = std::move(observer);
  }
  void SetUnmodelledCallObserver(std::function<void(const UnmodelledCall&)> observer) {
    unmodelled_call_observer_ = std::move(observer);
  }

  // Keyboard input arrives as scan codes, as the keyboard sends them. It reaches the BIOS
  // when interrupts are enabled.
  void KeyDown(uint8_t scan);
  void KeyUp(uint8_t scan) { KeyDown(scan | scan_code::kReleased); }
  void PressKey(uint8_t scan);
  void PressCtrlBreak();
  void ScheduleKeyPress(DotClock at, uint8_t scan);
  void ScheduleCtrlBreak(DotClock at);

  // The machine interface, as the platform functions call it.
  uint8_t ReadPort(uint16_t port);
  void PollPort(uint16_t port, uint8_t mask, uint8_t wanted, uint16_t limit);
  void WritePort(uint16_t port, uint8_t value);
  uint8_t ReadMemory(uint32_t address) const {
    address &= kAddressMask;
    uint8_t value = 0;
    if (vga_.ReadMemory(address, value)) return value;
    return memory_[address];
  }
  void WriteMemory(uint32_t address, uint8_t value);
  void CallInterrupt(uint8_t number, Registers& registers);
  void SetInterruptFlag(bool enabled);
  void SaveVectors() { saved_break_handler_ = break_handler_; }
  void RestoreVectors() { break_handler_ = saved_break_handler_; }
  void InstallBreakHandler(void (*handler)()) { break_handler_ = handler; }
  // INT 1Bh, which the BIOS calls at Ctrl-Break: the installed handler, if any.
  void CallBreakHandler() {
    if (break_handler_) break_handler_();
  }
  void Spin(uint32_t iterations) { Advance(iterations * kSpinStepDots); }
  // Lets virtual time pass with nothing else happening, as a program idling would.
  void Idle(DotClock dots) { Advance(dots); }

  // State, for players and tests.
  DotClock Now() const { return now_; }
  bool InterruptsEnabled() const { return interrupts_enabled_; }
  const Dac& GetDac() const { return vga_.GetDac(); }
  const Crtc& GetCrtc() const { return vga_.GetCrtc(); }
  const uint8_t* TextMemory() const { return vga_.TextMemory(); }
  const CharacterGenerator& Characters() const { return vga_.Characters(); }
  uint8_t BiosByte(uint16_t offset) const { return bios_.DataByte(offset); }
  uint16_t BiosWord(uint16_t offset) const { return bios_.DataWord(offset); }
  void SetBiosByte(uint16_t offset, uint8_t value) { bios_.SetDataByte(offset, value); }
  int KeysWaiting() const { return bios_.KeysWaiting(); }
  void RenderStill(Frame& still) { vga_.RenderStill(still, now_); }
  const UnmodelledCounts& Unmodelled() const { return unmodelled_; }

 private:
  static constexpr uint32_t kAddressMask = 0xFFFFF;

  // Most port accesses fall between two events: then only the time passes.
  void Advance(DotClock dots) {
    const DotClock target = now_ + dots;
    if (target < next_event_) {
      now_ = target;
    } else {
      AdvanceThroughEvents(target);
    }
  }
  void AdvanceThroughEvents(DotClock target);
  // The first moment at which Advance has more to do than move the clock.
  void UpdateNextEvent();
  // The interrupt logic: with interrupts enabled, the timer's tick and the keyboard's inputs
  // that are due go to the BIOS.
  void DeliverInterrupts();
  // Counts an access the model does not know; a strict machine throws instead.
  void NotModelled(uint64_t& count, const std::string& what);

  MachineOptions options_;
  // The megabyte of the address space, zero pages from the system until touched: most of
  // it never is.
  struct FreeMemory {
    void operator()(uint8_t* memory) const { std::free(memory); }
  };
  std::unique_ptr<uint8_t[], FreeMemory> memory_{
      static_cast<uint8_t*>(std::calloc(kAddressMask + 1, 1))};
  Vga vga_{options_.retrace_stuck, options_.vga_observer};
  Bios bios_{*this, vga_, options_.adapter};
  DotClock now_ = 0;
  DotClock next_frame_complete_ = FrameCompleteTime(0);
  DotClock next_sync_ = 0;
  DotClock next_event_ = 0;
  Timer timer_;
  Keyboard keyboard_;
  bool interrupts_enabled_ = true;
  void (*break_handler_)() = nullptr;
  void (*saved_break_handler_)() = nullptr;
  std::function<void(DotClock)> sync_handler_;
  std::function<void(const PortAccess&)> port_observer_;
  std::function<void(uint8_t, const Registers&)> interrupt_observer_;
  std::function<void(const UnmodelledCall&)> unmodelled_call_observer_;
  UnmodelledCounts unmodelled_;
};

// Installs a machine for the platform functions while it lives.
class MachineScope {
 public:
  explicit MachineScope(Machine& machine);
  ~MachineScope();
  MachineScope(const MachineScope&) = delete;
  MachineScope& operator=(const MachineScope&) = delete;

 private:
  Machine* previous_;
};

namespace internal {
extern Machine* CurrentMachine;
}  // namespace internal

// The machine the platform functions act on.
inline Machine& CurrentMachine() {
  return *internal::CurrentMachine;
}

// Runs a program on the machine until it ends; returns its exit code.
int RunProgram(Machine& machine, void (*program)());

}  // namespace platform::emulated
