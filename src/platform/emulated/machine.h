// The model PC: the bus and the clock, with the VGA (vga.h), the timer, the keyboard and
// the BIOS (data area, video and keyboard services, timer tick) on them, modelled as far as
// the intro relies on them and no further. The platform functions of machine.h (the
// interface) reach the machine installed with MachineScope.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/emulated/clock.h"
#include "platform/emulated/vga.h"
#include "platform/machine.h"

namespace platform::emulated {

// What the BIOS reports of the display adapter, so the start-up's probe can be tried
// against every kind of PC.
struct AdapterModel {
  bool display_combination_service = true;  // INT 10h 1A00h
  uint8_t display_code = 0x08;              // VGA with analog colour display
  bool ega_information_service = true;      // INT 10h 12h/10h
  uint8_t switch_settings = 0x09;
  uint8_t start_mode = 0x03;
};

struct MachineOptions {
  AdapterModel adapter;
  // A display whose status register never reports a vertical retrace.
  bool retrace_stuck = false;
  // A strict machine throws UnmodelledAccess at the first port, interrupt or BIOS function
  // it does not know, so a test fails there; the players run leniently, and such accesses
  // are only counted and traced.
  bool strict = true;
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

namespace scan_code {
constexpr uint8_t kEscape = 0x01;
constexpr uint8_t kControl = 0x1D;
constexpr uint8_t kLeftShift = 0x2A;
constexpr uint8_t kRightShift = 0x36;
constexpr uint8_t kAlt = 0x38;
constexpr uint8_t kSpace = 0x39;
constexpr uint8_t kScrollLock = 0x46;  // Break, with Ctrl held
constexpr uint8_t kReleased = 0x80;
}  // namespace scan_code

class Machine {
 public:
  explicit Machine(MachineOptions options = {});
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // Hooks for players, recorders and tests.
  void SetFrameSink(Renderer::FrameSink sink) { vga_.SetFrameSink(std::move(sink)); }
  // See Renderer::SetPixelsWanted.
  void SetPixelsWanted(bool wanted) { vga_.SetPixelsWanted(wanted); }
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

  // Keyboard input: scan codes as the keyboard sends them. They reach the BIOS when
  // interrupts are enabled.
  void KeyDown(uint8_t scan);
  void KeyUp(uint8_t scan) { KeyDown(scan | scan_code::kReleased); }
  void PressKey(uint8_t scan);
  void PressCtrlBreak();
  void ScheduleKeyPress(DotClock at, uint8_t scan);
  void ScheduleCtrlBreak(DotClock at);

  // The machine interface, as the platform functions call it.
  uint8_t ReadPort(uint16_t port);
  void WritePort(uint16_t port, uint8_t value);
  uint8_t ReadMemory(uint32_t address) const {
    address &= kAddressMask;
    if (InTextMemory(address)) return vga_.ReadText(address - Vga::kTextMemoryAddress);
    return memory_[address];
  }
  void WriteMemory(uint32_t address, uint8_t value);
  void CallInterrupt(uint8_t number, Registers& registers);
  void SetInterruptFlag(bool enabled);
  void SaveVectors() { saved_break_handler_ = break_handler_; }
  void RestoreVectors() { break_handler_ = saved_break_handler_; }
  void InstallBreakHandler(void (*handler)()) { break_handler_ = handler; }
  void Spin(uint32_t iterations) { Advance(iterations * kSpinStepDots); }
  // Lets virtual time pass with nothing else happening, as a program idling would.
  void Idle(DotClock dots) { Advance(dots); }

  // State, for players and tests.
  DotClock Now() const { return now_; }
  bool InterruptsEnabled() const { return interrupts_enabled_; }
  const Dac& GetDac() const { return vga_.GetDac(); }
  const Crtc& GetCrtc() const { return vga_.GetCrtc(); }
  const uint8_t* TextMemory() const { return vga_.TextMemory(); }
  uint8_t BiosByte(uint16_t offset) const { return memory_[0x400 + offset]; }
  uint16_t BiosWord(uint16_t offset) const {
    return static_cast<uint16_t>(BiosByte(offset) | (BiosByte(offset + 1) << 8));
  }
  void SetBiosByte(uint16_t offset, uint8_t value) { memory_[0x400 + offset] = value; }
  int KeysWaiting() const;
  void RenderStill(Frame& still) { vga_.RenderStill(still, now_); }
  const UnmodelledCounts& Unmodelled() const { return unmodelled_; }

 private:
  static constexpr uint32_t kAddressMask = 0xFFFFF;

  static constexpr bool InTextMemory(uint32_t address) {
    return address - Vga::kTextMemoryAddress < kTextMemoryBytes;
  }

  enum class InputKind { kScanCode, kCtrlBreak };
  struct Input {
    DotClock at = 0;
    InputKind kind = InputKind::kScanCode;
    uint8_t scan = 0;
  };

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
  void DeliverInterrupts();
  static DotClock TickTime(uint64_t tick);
  // Counts an access the model does not know; a strict machine throws instead.
  void NotModelled(uint64_t& count, const std::string& what);
  void SetBiosWord(uint16_t offset, uint16_t value) {
    SetBiosByte(offset, static_cast<uint8_t>(value));
    SetBiosByte(offset + 1, static_cast<uint8_t>(value >> 8));
  }

  // BIOS video services (bios_video.cpp). The BIOS reaches the VGA through its ports and
  // text memory as a real one does, in no virtual time, and unseen by the port observer.
  // Each service returns false for a function the model's BIOS does not know.
  bool VideoService(Registers& registers);
  void VgaOut(uint16_t port, uint8_t value) { vga_.WritePort(port, value, now_); }
  void WriteCrtc(uint8_t index, uint8_t value);
  void SetMode(uint8_t mode);
  void SetCursorShape(uint16_t shape);
  void SetCursorPosition(uint8_t page, uint8_t row, uint8_t column);
  void SelectPage(uint8_t page);
  void LoadRomFonts();
  // BIOS keyboard: the INT 09h handler and INT 16h services (bios_keyboard.cpp).
  void KeyboardInterrupt(uint8_t scan);
  void CtrlBreakInterrupt();
  bool StoreKey(uint16_t key);
  bool KeyboardService(Registers& registers);

  MachineOptions options_;
  // The megabyte of the address space, zero pages from the system until touched: most of
  // it never is.
  struct FreeMemory {
    void operator()(uint8_t* memory) const { std::free(memory); }
  };
  std::unique_ptr<uint8_t[], FreeMemory> memory_{
      static_cast<uint8_t*>(std::calloc(kAddressMask + 1, 1))};
  Vga vga_{options_.retrace_stuck};
  DotClock now_ = 0;
  DotClock next_frame_complete_ = FrameCompleteTime(0);
  DotClock next_sync_ = 0;
  uint64_t ticks_delivered_ = 0;
  DotClock next_tick_time_ = TickTime(1);
  DotClock next_event_ = 0;
  bool interrupts_enabled_ = true;
  std::vector<Input> inputs_;  // in order of arrival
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
extern Machine* current_machine;
}  // namespace internal

// The machine the platform functions act on.
inline Machine& CurrentMachine() {
  return *internal::current_machine;
}

// Runs a program on the machine until it ends; returns its exit code.
int RunProgram(Machine& machine, void (*program)());

}  // namespace platform::emulated
