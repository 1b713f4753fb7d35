// The machine interface of the system code, served by the model PC.
#include "platform/emulated/machine/machine.h"
#include "platform/machine.h"

namespace platform {

using emulated::CurrentMachine;
using emulated::Linear;

uint8_t ReadPort(uint16_t port) {
  return CurrentMachine().ReadPort(port);
}
void WritePort(uint16_t port, uint8_t value) {
  CurrentMachine().WritePort(port, value);
}
void PollPort(uint16_t port, uint8_t mask, uint8_t wanted, uint16_t limit) {
  CurrentMachine().PollPort(port, mask, wanted, limit);
}

uint8_t ReadMemoryByte(uint16_t segment, uint16_t offset) {
  return CurrentMachine().ReadMemory(Linear(segment, offset));
}
void WriteMemoryByte(uint16_t segment, uint16_t offset, uint8_t value) {
  CurrentMachine().WriteMemory(Linear(segment, offset), value);
}
// The high byte's offset wraps within the segment: a word at FFFFh takes its high byte from offset
// 0.
uint16_t ReadMemoryWord(uint16_t segment, uint16_t offset) {
  return Word(ReadMemoryByte(segment, static_cast<uint16_t>(offset + 1)),
              ReadMemoryByte(segment, offset));
}
// Low byte first, as the processor stores words: 0741h puts 41h at `offset` and 07h after it.
void WriteMemoryWord(uint16_t segment, uint16_t offset, uint16_t value) {
  WriteMemoryByte(segment, offset, Low(value));
  WriteMemoryByte(segment, static_cast<uint16_t>(offset + 1), High(value));
}
void CopyToMemory(uint16_t segment, uint16_t offset, const uint8_t* source, uint16_t length) {
  for (uint16_t at = 0; at < length; ++at) {
    WriteMemoryByte(segment, static_cast<uint16_t>(offset + at), source[at]);
  }
}

// Each byte is a full port write that costs 28 dots, so 768 bytes take 21,504 dots, about 0.76 ms,
// and events fall due in between.
void WritePortFromMemory(uint16_t port, uint16_t segment, uint16_t offset, uint16_t count) {
  for (uint16_t at = 0; at < count; ++at) {
    CurrentMachine().WritePort(port, ReadMemoryByte(segment, static_cast<uint16_t>(offset + at)));
  }
}
// `table` must reach the largest byte in `values`; 256 entries cover them all.
void CopyTranslatedToMemory(uint16_t segment, uint16_t offset, const uint8_t* table,
                            const uint8_t* values, uint16_t count) {
  for (uint16_t at = 0; at < count; ++at) {
    WriteMemoryByte(segment, static_cast<uint16_t>(offset + at), table[values[at]]);
  }
}
// The model keeps nothing of its own between the BIOS data area and the video memory.
uint16_t SpareSegment() {
  // Linear 10000h to 1FFFFh, well below the display window at A0000h.
  return 0x1000;
}

// `count` is in cells of two bytes: 2000 cells fill 4000 bytes.
void FillTextCells(uint16_t segment, uint16_t offset, uint16_t cell, uint16_t count) {
  for (uint16_t at = 0; at < count; ++at) {
    WriteMemoryWord(segment, static_cast<uint16_t>(offset + 2 * at), cell);
  }
}
// Stops before a carriage return or line feed and returns the cells written, so the caller knows
// where to resume: "AB\r\n" with a count of 4 returns 2. A zero byte does not end the run.
uint16_t WriteTextRun(uint16_t segment, uint16_t offset, uint8_t attribute, const char* characters,
                      uint16_t count) {
  uint16_t at = 0;
  for (; at < count && characters[at] != '\r' && characters[at] != '\n'; ++at) {
    WriteMemoryWord(segment, static_cast<uint16_t>(offset + 2 * at),
                    Word(attribute, static_cast<uint8_t>(characters[at])));
  }
  return at;
}

void CallInterrupt(uint8_t number, Registers& registers) {
  CurrentMachine().CallInterrupt(number, registers);
}

// Below the spare segment, where a DOS program's own segment would lie: nothing of the
// model's is there, and the spare segment's tables are not touched.
constexpr uint16_t kProgramDataSegment = 0x0800;

// Each call overwrites the data of the last, so an address is good only until the next call. Up to
// 32,768 bytes fit below the spare segment, as 8000h + 8000h = 10000h.
FarAddress AddressForBios(const uint8_t* data, uint16_t length) {
  CopyToMemory(kProgramDataSegment, 0, data, length);
  return {kProgramDataSegment, 0};
}

void DisableInterrupts() {
  CurrentMachine().SetInterruptFlag(false);
}
// Ticks and keys held back meanwhile reach the BIOS before this returns.
void EnableInterrupts() {
  CurrentMachine().SetInterruptFlag(true);
}

// There is one slot, holding the break handler alone; a second save replaces the first.
void SaveVectors() {
  CurrentMachine().SaveVectors();
}
void RestoreVectors() {
  CurrentMachine().RestoreVectors();
}
void InstallBreakHandler(void (*handler)()) {
  CurrentMachine().InstallBreakHandler(handler);
}

void SpinDelay(uint32_t iterations) {
  CurrentMachine().Spin(iterations);
}

void EndProgram(uint8_t exit_code) {
  // Thrown, not returned, so the program's destructors run on the way out; it needs RunProgram
  // below it on the stack to catch it.
  throw emulated::ProgramExit{exit_code};
}

}  // namespace platform
