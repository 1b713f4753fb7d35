// The machine interface on the real PC: the program runs in real mode in one segment, with
// CS = DS = ES = SS, and reaches everything else through FS.
#include "platform/machine.h"

// interrupt.S
// The compiled code passes arguments in registers; these routines take theirs on the stack.
extern "C" [[gnu::regparm(0)]] void CallVector(uint32_t vector, platform::Registers* registers);
extern "C" void BreakInterrupt();
extern "C" void (*BreakHandler)();

void (*BreakHandler)() = nullptr;

namespace platform {

namespace dos {
namespace {

constexpr uint8_t kBreakVector = 0x1B;
// INT 21h services.
constexpr uint8_t kSetVector = 0x25;
constexpr uint8_t kGetVector = 0x35;
constexpr uint8_t kTerminate = 0x4C;

uint32_t SavedBreakVector = 0;

uint16_t CodeSegment() {
  uint16_t segment;
  asm("movw %%cs, %0" : "=r"(segment));
  return segment;
}

uint32_t ReadMemoryDword(uint16_t segment, uint16_t offset) {
  uint32_t value;
  asm volatile("movw %w1, %%fs\n\tmovl %%fs:(%2), %0"
               : "=r"(value)
               : "r"(segment), "r"(static_cast<uint32_t>(offset))
               : "memory");
  return value;
}

uint32_t GetVector(uint8_t number) {
  Registers registers;
  registers.ax = Word(kGetVector, number);
  CallInterrupt(0x21, registers);
  return static_cast<uint32_t>(registers.es) << 16 | registers.bx;
}

void SetVector(uint8_t number, uint32_t vector) {
  Registers registers;
  registers.ax = Word(kSetVector, number);
  registers.dx = static_cast<uint16_t>(vector);
  registers.ds = static_cast<uint16_t>(vector >> 16);
  CallInterrupt(0x21, registers);
}

}  // namespace
}  // namespace dos

// One string move with ES pointing at the destination for its length, then back to DS.
void CopyToMemory(uint16_t segment, uint16_t offset, const uint8_t* source, uint16_t length) {
  uint32_t destination = offset;
  uint32_t count = length;
  asm volatile("pushw %%es\n\tmovw %w3, %%es\n\trep movsb\n\tpopw %%es"
               : "+D"(destination), "+S"(source), "+c"(count)
               : "r"(segment)
               : "memory");
}

// One string output from the far memory: the fade sends a whole level of the palette so.
void WritePortFromMemory(uint16_t port, uint16_t segment, uint16_t offset, uint16_t count) {
  uint32_t source = offset;
  uint32_t remaining = count;
  asm volatile("movw %w3, %%fs\n\trep outsb %%fs:(%%esi), (%%dx)"
               : "+S"(source), "+c"(remaining)
               : "d"(port), "r"(segment)
               : "memory");
}

// Three instructions a value, load, look up, store, with the count kept once for every eight
// values: the start-up translates 48 KiB so.
void CopyTranslatedToMemory(uint16_t segment, uint16_t offset, const uint8_t* table,
                            const uint8_t* values, uint16_t count) {
  uint32_t destination = offset;
  uint32_t eights = count / 8;
  const uint32_t rest = count % 8;
  asm volatile(
      "pushw %%es\n\tmovw %5, %%es\n\t"
      "jecxz 2f\n"
      "1:\n\t"
      ".rept 8\n\tlodsb\n\txlatb\n\tstosb\n\t.endr\n\t"
      "loop 1b\n"
      "2:\n\t"
      "movl %6, %%ecx\n\t"
      "jecxz 4f\n"
      "3:\n\t"
      "lodsb\n\txlatb\n\tstosb\n\t"
      "loop 3b\n"
      "4:\n\t"
      "popw %%es"
      : "+D"(destination), "+S"(values), "+c"(eights)
      : "b"(table), "a"(0), "rm"(segment), "rm"(rest)
      : "memory");
}

// DOS gives a COM program all the memory it has free, and the start-up makes sure that this
// reaches past the segment after the program's own.
uint16_t SpareSegment() {
  return static_cast<uint16_t>(dos::CodeSegment() + 0x1000);
}

void FillTextCells(uint16_t segment, uint16_t offset, uint16_t cell, uint16_t count) {
  uint32_t destination = offset;
  uint32_t remaining = count;
  asm volatile("pushw %%es\n\tmovw %w3, %%es\n\trep stosw\n\tpopw %%es"
               : "+D"(destination), "+c"(remaining)
               : "a"(cell), "r"(segment)
               : "memory");
}

// Six instructions a cell: the character loaded next to the attribute, stored, counted. One
// comparison tells the characters above carriage return, all printable ones, from the rest,
// and only those are looked at again for the two control characters that end the run.
uint16_t WriteTextRun(uint16_t segment, uint16_t offset, uint8_t attribute, const char* characters,
                      uint16_t count) {
  if (count == 0) return 0;
  uint32_t destination = offset;
  uint32_t remaining = count;
  auto cell = static_cast<uint16_t>(attribute << 8);
  asm volatile(
      "pushw %%es\n\tmovw %w4, %%es\n"
      "1:\n\t"
      "lodsb\n\t"
      "cmpb $13, %%al\n\tjbe 3f\n"
      "2:\n\t"
      "stosw\n\t"
      "decl %%ecx\n\tjnz 1b\n\t"
      "jmp 4f\n"
      "3:\n\t"
      "cmpb $13, %%al\n\tje 4f\n\t"
      "cmpb $10, %%al\n\tjne 2b\n"
      "4:\n\t"
      "popw %%es"
      : "+D"(destination), "+S"(characters), "+c"(remaining), "+a"(cell)
      : "r"(segment)
      : "memory", "cc");
  return static_cast<uint16_t>(count - remaining);
}

void CallInterrupt(uint8_t number, Registers& registers) {
  // The interrupt vector table starts at 0000:0000, four bytes (offset, segment) a vector.
  CallVector(dos::ReadMemoryDword(0, static_cast<uint16_t>(number * 4)), &registers);
}

FarAddress AddressForBios(const uint8_t* data, uint16_t) {
  return {dos::CodeSegment(), static_cast<uint16_t>(reinterpret_cast<uintptr_t>(data))};
}

void DisableInterrupts() {
  asm volatile("cli" : : : "memory");
}
void EnableInterrupts() {
  asm volatile("sti" : : : "memory");
}

// DOS puts INT 22h-24h back from the program's PSP at exit, but not INT 1Bh.
void SaveVectors() {
  dos::SavedBreakVector = dos::GetVector(dos::kBreakVector);
}

void RestoreVectors() {
  dos::SetVector(dos::kBreakVector, dos::SavedBreakVector);
}

void InstallBreakHandler(void (*handler)()) {
  BreakHandler = handler;
  dos::SetVector(dos::kBreakVector, static_cast<uint32_t>(dos::CodeSegment()) << 16 |
                                        reinterpret_cast<uintptr_t>(&BreakInterrupt));
}

// One step is an inner loop of 64 turns: long against the calibration's own work between
// steps (a tick read every 16 steps, about one per cent of the time it measures on a fast
// machine), short enough that a millisecond is still some 25 steps on a 16 MHz 386.
void SpinDelay(uint32_t iterations) {
  if (iterations == 0) return;
  uint32_t inner;
  asm volatile(
      "1:\n\t"
      "movl $64, %1\n"
      "2:\n\t"
      "decl %1\n\t"
      "jnz 2b\n\t"
      "decl %0\n\t"
      "jnz 1b"
      : "+r"(iterations), "=&r"(inner)
      :
      : "cc");
}

void EndProgram(uint8_t exit_code) {
  Registers registers;
  registers.ax = Word(dos::kTerminate, exit_code);
  CallInterrupt(0x21, registers);
  __builtin_unreachable();
}

}  // namespace platform
