// The machine interface: everything the system code may ask of the PC it runs on.
// Implemented twice: by the model PC (platform/emulated) and by the real hardware
// (platform/dos). Only <stdint.h>/<stddef.h> here: this header is freestanding.
#pragma once

#include <stdint.h>

// In the DOS build port and memory access are inline.
#if defined(FLUMOX_REAL_MODE)
#include "platform/dos/hardware_access.h"
#endif

namespace platform {

// The register record of the general interrupt call: AX BX CX DX BP SI DI DS ES are
// loaded before the interrupt, all ten (flags too) are stored back after it.
struct Registers {
  uint16_t ax = 0;
  uint16_t bx = 0;
  uint16_t cx = 0;
  uint16_t dx = 0;
  uint16_t bp = 0;
  uint16_t si = 0;
  uint16_t di = 0;
  uint16_t ds = 0;
  uint16_t es = 0;
  uint16_t flags = 0;
};

constexpr uint16_t kZeroFlag = 1u << 6;

constexpr uint8_t High(uint16_t word) {
  return static_cast<uint8_t>(word >> 8);
}
constexpr uint8_t Low(uint16_t word) {
  return static_cast<uint8_t>(word & 0xFF);
}
constexpr uint16_t Word(uint8_t high, uint8_t low) {
  return static_cast<uint16_t>((high << 8) | low);
}

#if !defined(FLUMOX_REAL_MODE)
uint8_t ReadPort(uint16_t port);
void WritePort(uint16_t port, uint8_t value);
// Reads the port until its value, masked, is `wanted`, at most `limit` times, as a loop of
// ReadPort would: the waits on the beam.
void PollPort(uint16_t port, uint8_t mask, uint8_t wanted, uint16_t limit);

uint8_t ReadMemoryByte(uint16_t segment, uint16_t offset);
void WriteMemoryByte(uint16_t segment, uint16_t offset, uint8_t value);
uint16_t ReadMemoryWord(uint16_t segment, uint16_t offset);
void WriteMemoryWord(uint16_t segment, uint16_t offset, uint16_t value);
#endif
void CopyToMemory(uint16_t segment, uint16_t offset, const uint8_t* source, uint16_t length);
// Writes the count bytes of memory from segment:offset on to the port, one after the other,
// as one WritePort each would: one string output on the real PC.
void WritePortFromMemory(uint16_t port, uint16_t segment, uint16_t offset, uint16_t count);
// Stores table[value] for each of the values in order from segment:offset on; the values
// index the table.
void CopyTranslatedToMemory(uint16_t segment, uint16_t offset, const uint8_t* table,
                            const uint8_t* values, uint16_t count);
// A segment of 64 KiB that belongs to the program and to nothing else, for tables too large
// for its own segment. On DOS it is the one that follows the program's own segment.
uint16_t SpareSegment();
// Text cells from offset on: count times the same cell, or each of the characters followed
// by the attribute up to count of them or to the first carriage return or line feed. The
// second returns how many it wrote.
void FillTextCells(uint16_t segment, uint16_t offset, uint16_t cell, uint16_t count);
uint16_t WriteTextRun(uint16_t segment, uint16_t offset, uint8_t attribute, const char* characters,
                      uint16_t count);

void CallInterrupt(uint8_t number, Registers& registers);

// A place in the PC's address space, as a BIOS service takes one in a segment register and
// an offset.
struct FarAddress {
  uint16_t segment = 0;
  uint16_t offset = 0;
};
// Where a BIOS service can read `length` bytes of the program's data. On the real PC they lie
// in the program's own segment; the model PC, whose program runs outside its memory, copies
// them into a free part of that memory first.
FarAddress AddressForBios(const uint8_t* data, uint16_t length);

void DisableInterrupts();
void EnableInterrupts();

// Vectors the program replaces are saved once at start and put back at the end.
void SaveVectors();
void RestoreVectors();
// The handler runs in interrupt context when Ctrl-Break is pressed (INT 1Bh).
void InstallBreakHandler(void (*handler)());

// Runs a busy loop of `iterations` steps of fixed length; the console runtime calibrates
// it against the BIOS tick count.
void SpinDelay(uint32_t iterations);

[[noreturn]] void EndProgram(uint8_t exit_code);

}  // namespace platform
