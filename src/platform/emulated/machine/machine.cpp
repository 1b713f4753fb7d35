/*
 * Drives the model PC along a virtual clock, now_, which port accesses, spins and idling push
 * forward. next_event_ caches the earliest moment at which something is due, so a step that ends
 * before it merely moves the clock, and a longer one goes through AdvanceThroughEvents. Code that
 * changes the keyboard queue or the interrupt flag must therefore call UpdateNextEvent afterwards.
 * Ports and memory are offered to the VGA first and interrupts to the BIOS; an unclaimed memory
 * write lands in memory_, an unclaimed port or call in NotModelled.
 */
#include "platform/emulated/machine/machine.h"

#include <algorithm>
#include <cstdio>
#include <new>

namespace platform::emulated {

namespace {

// 1000 µs * 28,322,000 / 1,000,000 = 28,322 dots, with no rounding.
constexpr DotClock kSyncInterval = DotsFromMicroseconds(1000);

}  // namespace

Machine::Machine(MachineOptions options) : options_(options) {
  if (!memory_) throw std::bad_alloc();
  // Boot runs in the body, once the members declared after bios_, such as the clock and the
  // keyboard, are initialised too.
  bios_.Boot();
}

void Machine::KeyDown(uint8_t scan) {
  keyboard_.Arrive({now_, Keyboard::Kind::kScanCode, scan});
  UpdateNextEvent();
}

void Machine::PressKey(uint8_t scan) {
  KeyDown(scan);
  KeyUp(scan);
}

void Machine::PressCtrlBreak() {
  keyboard_.Arrive({now_, Keyboard::Kind::kCtrlBreak, 0});
  UpdateNextEvent();
}

// Press and release share one time, and the stable sort in Schedule keeps them in the order queued
// here. For scan 39h the release is B9h.
void Machine::ScheduleKeyPress(DotClock at, uint8_t scan) {
  keyboard_.Schedule({at, Keyboard::Kind::kScanCode, scan});
  keyboard_.Schedule(
      {at, Keyboard::Kind::kScanCode, static_cast<uint8_t>(scan | scan_code::kReleased)});
  UpdateNextEvent();
}

void Machine::ScheduleCtrlBreak(DotClock at) {
  keyboard_.Schedule({at, Keyboard::Kind::kCtrlBreak, 0});
  UpdateNextEvent();
}

void Machine::NotModelled(uint64_t& count, const std::string& what) {
  // The throw comes before the count, so a strict machine's counters stay as they were.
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
  // The observer hears of the access before NotModelled may throw, and with the time before the
  // access's own 28 dots pass.
  if (port_observer_) port_observer_({now_, port, false, value, modelled});
  if (!modelled) NotModelled(unmodelled_.ports, PortName(port, false));
  Advance(kPortAccessDots);
  return value;
}

// Returns on a match or after `limit` reads, without telling the caller which; a limit of 0 reads
// nothing.
void Machine::PollPort(uint16_t port, uint8_t mask, uint8_t wanted, uint16_t limit) {
  uint32_t polls = 0;
  while (polls < limit) {
    uint8_t status = 0;
    // A watched port is read one read at a time, so that the observer sees every access.
    if (port_observer_ || !vga_.ReadInputStatus(port, now_, status)) {
      ++polls;
      if ((ReadPort(port) & mask) == wanted) return;
      continue;
    }
    if ((status & mask) == wanted) {
      Advance(kPortAccessDots);
      return;
    }
    // Every read until the status next changes gives the same value, so those reads pass as
    // one step of time. The events due meanwhile (the timer, the keyboard, the end of a
    // frame) still happen at their own moments.
    const DotClock reads_alike =
        (vga_.StatusHoldsUntil() - now_ + kPortAccessDots - 1) / kPortAccessDots;
    const uint32_t reads = static_cast<uint32_t>(std::min<DotClock>(reads_alike, limit - polls));
    polls += reads;
    Advance(reads * kPortAccessDots);
  }
}

void Machine::WritePort(uint16_t port, uint8_t value) {
  const bool modelled = vga_.WritePort(port, value, now_);
  if (port_observer_) port_observer_({now_, port, true, value, modelled});
  if (!modelled) NotModelled(unmodelled_.ports, PortName(port, true));
  Advance(kPortAccessDots);
}

void Machine::WriteMemory(uint32_t address, uint8_t value) {
  // Addresses wrap at one megabyte: FFFF:0010 gives 100000h, which becomes 0.
  address &= kAddressMask;
  if (!vga_.WriteMemory(address, value, now_)) memory_[address] = value;
}

void Machine::CallInterrupt(uint8_t number, Registers& registers) {
  if (interrupt_observer_) interrupt_observer_(number, registers);
  // Kept from before the service runs, so the report names the function the program asked for.
  const uint16_t ax = registers.ax;
  bool modelled = false;
  if (number == 0x10) modelled = bios_.VideoService(registers);
  if (number == 0x16) modelled = bios_.KeyboardService(registers);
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
  if (enabled) DeliverInterrupts();
  UpdateNextEvent();
}

// Does not test the interrupt flag itself; both callers do. However many ticks are due, TimerTick
// runs once, ahead of the waiting keys.
void Machine::DeliverInterrupts() {
  if (timer_.TakeTicks(now_)) bios_.TimerTick();
  keyboard_.DeliverArrived(now_, [this](const Keyboard::Input& input) {
    if (input.kind == Keyboard::Kind::kCtrlBreak) {
      bios_.CtrlBreakInterrupt();
    } else {
      bios_.KeyboardInterrupt(input.scan);
    }
  });
}

void Machine::UpdateNextEvent() {
  next_event_ = std::min(next_frame_complete_, next_sync_);
  // With interrupts disabled, ticks and keys cannot be delivered, so they must not end the fast
  // path in Advance.
  if (interrupts_enabled_) {
    next_event_ = std::min(next_event_, timer_.NextTick());
    if (keyboard_.Holding()) next_event_ = std::min(next_event_, keyboard_.NextArrival());
  }
}

void Machine::AdvanceThroughEvents(DotClock target) {
  for (;;) {
    DotClock next = std::min({target, next_frame_complete_, next_sync_});
    if (interrupts_enabled_) {
      // A tick or key may already be overdue, such as a key scheduled for a past time; max keeps
      // the clock from running backwards.
      next = std::min(next, std::max(now_, timer_.NextTick()));
      if (keyboard_.Holding()) next = std::min(next, std::max(now_, keyboard_.NextArrival()));
    }
    now_ = next;
    if (now_ >= next_frame_complete_) {
      vga_.FinishFrame(now_);
      next_frame_complete_ += kDotsPerFrame;
    }
    if (interrupts_enabled_) DeliverInterrupts();
    if (now_ >= next_sync_) {
      // Moved on before the handler runs, so time the handler itself lets pass does not raise the
      // same sync again. A key it presses is delivered on the next pass or at the next Advance.
      next_sync_ += kSyncInterval;
      if (sync_handler_) sync_handler_(now_);
    }
    if (now_ >= target) break;
  }
  UpdateNextEvent();
}

namespace internal {
Machine* CurrentMachine = nullptr;
}  // namespace internal

// Scopes nest: each remembers the machine it displaced, so they must end in reverse order.
MachineScope::MachineScope(Machine& machine) : previous_(internal::CurrentMachine) {
  internal::CurrentMachine = &machine;
}

MachineScope::~MachineScope() {
  internal::CurrentMachine = previous_;
}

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
