/*
 * Moves the model PC's virtual clock and connects a program to its ports, memory and interrupts. A
 * port access reaches the VGA at the current time and then moves the clock; Advance only adds dots
 * until next_event_, where AdvanceThroughEvents takes over and stops at each frame end, sync call,
 * timer tick or queued input on the way. Ticks and inputs wait while interrupts are off. Code that
 * changes inputs_, the interrupt flag or an event time must call UpdateNextEvent afterwards, or
 * Advance may pass the event by.
 */
#include "platform/emulated/machine.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "platform/bios_data_area.h"

namespace platform::emulated {

namespace {

constexpr DotClock kSyncInterval = DotsFromMicroseconds(1000);

// The timer's channel 0 runs at 1.193182 MHz and interrupts every 65536 counts.
constexpr uint64_t kTimerHz = 1'193'182;
constexpr uint64_t kCountsPerTick = 65536;

}  // namespace

Machine::Machine(MachineOptions options) : options_(options) {
  if (!memory_) throw std::bad_alloc();
  using namespace bios_data;
  SetBiosWord(kKeyboardBufferStart, kKeyboardBuffer);
  SetBiosWord(kKeyboardBufferEnd, kKeyboardBuffer + 32);
  // Equal head and tail mean an empty buffer, so KeysWaiting starts at 0.
  SetBiosWord(kKeyboardHead, kKeyboardBuffer);
  SetBiosWord(kKeyboardTail, kKeyboardBuffer);
  SetBiosByte(kVideoControl, 0x60);
  SetBiosByte(kVideoSwitches, options_.adapter.switch_settings);
  LoadRomFonts();
  SetMode(options_.adapter.start_mode);

  // The screen is as DOS leaves it after boot: a prompt with the cursor after it.
  constexpr char kPrompt[] = "C:\\>";
  const uint32_t text = options_.adapter.start_mode == 7 ? 0xB0000 : Vga::kTextMemoryAddress;
  for (uint32_t at = 0; kPrompt[at] != '\0'; ++at) {
    WriteMemory(text + at * 2, static_cast<uint8_t>(kPrompt[at]));
    WriteMemory(text + at * 2 + 1, 0x07);
  }
  // The array size counts the terminating zero, so taking 1 off gives column 4, just after the
  // four prompt characters in columns 0 to 3.
  SetCursorPosition(0, 0, sizeof kPrompt - 1);
}

// Adding 32 keeps the difference positive once the tail has wrapped: head at offset 30 and tail at
// offset 2 give (2 - 30 + 32) % 32 = 4 bytes, or 2 keys. A completely filled ring would count as
// 0, so one word has to stay free.
int Machine::KeysWaiting() const {
  const int head = BiosWord(bios_data::kKeyboardHead);
  const int tail = BiosWord(bios_data::kKeyboardTail);
  return ((tail - head + 32) % 32) / 2;
}

// Only queues the scan code; the BIOS handler runs later, from DeliverInterrupts.
void Machine::KeyDown(uint8_t scan) {
  inputs_.push_back({now_, InputKind::kScanCode, scan});
  UpdateNextEvent();
}

void Machine::PressKey(uint8_t scan) {
  KeyDown(scan);
  KeyUp(scan);
}

void Machine::PressCtrlBreak() {
  inputs_.push_back({now_, InputKind::kCtrlBreak, 0});
  UpdateNextEvent();
}

void Machine::ScheduleKeyPress(DotClock at, uint8_t scan) {
  inputs_.push_back({at, InputKind::kScanCode, scan});
  inputs_.push_back({at, InputKind::kScanCode, static_cast<uint8_t>(scan | scan_code::kReleased)});
  // Press and release carry the same time, so the sort must be stable: otherwise the release could
  // be delivered first.
  std::stable_sort(inputs_.begin(), inputs_.end(),
                   [](const Input& a, const Input& b) { return a.at < b.at; });
  UpdateNextEvent();
}

void Machine::ScheduleCtrlBreak(DotClock at) {
  inputs_.push_back({at, InputKind::kCtrlBreak, 0});
  std::stable_sort(inputs_.begin(), inputs_.end(),
                   [](const Input& a, const Input& b) { return a.at < b.at; });
  UpdateNextEvent();
}

// The caller passes the counter to raise. A strict machine throws before counting, so its counters
// stay as they were.
void Machine::NotModelled(uint64_t& count, const std::string& what) {
  if (options_.strict) throw UnmodelledAccess("the model PC does not know " + what);
  ++count;
}

namespace {

std::string PortName(uint16_t port, bool write) {
  char name[32];
  std::snprintf(name, sizeof name, "port %03Xh (%s)", port, write ? "write" : "read");
  return name;
}

}  // namespace

uint8_t Machine::ReadPort(uint16_t port) {
  uint8_t value = 0xFF;
  const bool modelled = vga_.ReadPort(port, now_, value);
  // The observer runs before NotModelled, which may throw, so even an access that ends a strict
  // run is traced. Its time is the one the VGA saw, before the access is charged.
  if (port_observer_) port_observer_({now_, port, false, value, modelled});
  if (!modelled) NotModelled(unmodelled_.ports, PortName(port, false));
  Advance(kPortAccessDots);
  return value;
}

void Machine::WritePort(uint16_t port, uint8_t value) {
  const bool modelled = vga_.WritePort(port, value, now_);
  if (port_observer_) port_observer_({now_, port, true, value, modelled});
  if (!modelled) NotModelled(unmodelled_.ports, PortName(port, true));
  Advance(kPortAccessDots);
}

void Machine::WriteMemory(uint32_t address, uint8_t value) {
  // Addresses wrap at one megabyte: 100000h becomes 0.
  address &= kAddressMask;
  if (InTextMemory(address)) {
    vga_.WriteText(address - Vga::kTextMemoryAddress, value, now_);
  } else {
    memory_[address] = value;
  }
}

void Machine::CallInterrupt(uint8_t number, Registers& registers) {
  if (interrupt_observer_) interrupt_observer_(number, registers);
  // Kept from before the service runs, so that the report names the function the caller asked for.
  const uint16_t ax = registers.ax;
  bool modelled = false;
  if (number == 0x10) modelled = VideoService(registers);
  if (number == 0x16) modelled = KeyboardService(registers);
  if (modelled) return;
  if (unmodelled_call_observer_) unmodelled_call_observer_({now_, number, ax});
  char what[48];
  const bool bios_service = number == 0x10 || number == 0x16;
  if (bios_service) {
    std::snprintf(what, sizeof what, "INT %02Xh function AX=%04Xh", number, ax);
  } else {
    std::snprintf(what, sizeof what, "INT %02Xh", number);
  }
  NotModelled(bios_service ? unmodelled_.bios_functions : unmodelled_.interrupts, what);
}

void Machine::SetInterruptFlag(bool enabled) {
  interrupts_enabled_ = enabled;
  // Ticks and inputs that came due while interrupts were off are delivered here at once, without
  // waiting for time to pass.
  if (enabled) DeliverInterrupts();
  UpdateNextEvent();
}

DotClock Machine::TickTime(uint64_t tick) {
  return (tick * kCountsPerTick * kDotClockHz + kTimerHz - 1) / kTimerHz;
}

void Machine::DeliverInterrupts() {
  if (next_tick_time_ <= now_) {
    // The interrupt controller holds one request: ticks missed meanwhile are lost, as on
    // the hardware, and the BIOS count falls behind.
    while (next_tick_time_ <= now_) next_tick_time_ = TickTime(++ticks_delivered_ + 1);
    // The count is read whole so that the increment carries between its words: 0000FFFFh becomes
    // 00010000h. If three ticks were due, ticks_delivered_ has risen by 3 but this count rises by
    // 1.
    const uint32_t count = memory_[0x46C] | (memory_[0x46D] << 8) | (memory_[0x46E] << 16) |
                           (static_cast<uint32_t>(memory_[0x46F]) << 24);
    SetBiosWord(bios_data::kTickCount, static_cast<uint16_t>(count + 1));
    SetBiosWord(bios_data::kTickCount + 2, static_cast<uint16_t>((count + 1) >> 16));
  }
  size_t delivered = 0;
  // Stops at the first input not yet due, which relies on inputs_ being in time order.
  while (delivered < inputs_.size() && inputs_[delivered].at <= now_) {
    const Input input = inputs_[delivered++];
    if (input.kind == InputKind::kCtrlBreak) {
      CtrlBreakInterrupt();
    } else {
      KeyboardInterrupt(input.scan);
    }
  }
  inputs_.erase(inputs_.begin(), inputs_.begin() + static_cast<std::ptrdiff_t>(delivered));
}

void Machine::UpdateNextEvent() {
  next_event_ = std::min(next_frame_complete_, next_sync_);
  // With interrupts off, an overdue tick or input would hold next_event_ in the past and send
  // every Advance the slow way for nothing.
  if (interrupts_enabled_) {
    next_event_ = std::min(next_event_, next_tick_time_);
    if (!inputs_.empty()) next_event_ = std::min(next_event_, inputs_.front().at);
  }
}

void Machine::AdvanceThroughEvents(DotClock target) {
  for (;;) {
    DotClock next = std::min({target, next_frame_complete_, next_sync_});
    if (interrupts_enabled_) {
      // A tick held back while interrupts were off may lie in the past; max keeps the clock from
      // running backwards to it.
      next = std::min(next, std::max(now_, next_tick_time_));
      if (!inputs_.empty()) next = std::min(next, std::max(now_, inputs_.front().at));
    }
    now_ = next;
    if (now_ >= next_frame_complete_) {
      vga_.FinishFrame(now_);
      next_frame_complete_ += kDotsPerFrame;
    }
    if (interrupts_enabled_) DeliverInterrupts();
    if (now_ >= next_sync_) {
      // Moved on before the handler is called, so that time passing inside the handler does not
      // set off the same sync again.
      next_sync_ += kSyncInterval;
      if (sync_handler_) sync_handler_(now_);
    }
    if (now_ >= target) break;
  }
  UpdateNextEvent();
}

namespace internal {
Machine* current_machine = nullptr;
}  // namespace internal

MachineScope::MachineScope(Machine& machine) : previous_(internal::current_machine) {
  internal::current_machine = &machine;
}

// Puts back the machine that was installed before, so scopes can nest if they end in reverse
// order.
MachineScope::~MachineScope() {
  internal::current_machine = previous_;
}

// Only ProgramExit is caught. Other exceptions, such as UnmodelledAccess, reach the caller after
// the scope has restored the previous machine. A program that simply returns gives 0.
int RunProgram(Machine& machine, void (*program)()) {
  MachineScope scope(machine);
  try {
    program();
  } catch (const ProgramExit& exit) {
    return exit.code;
  }
  return 0;
}

}  // namespace platform::emulated
