// Port and memory access on the real PC, inline: each is an instruction or two, and the
// loops that keep step with the beam or fill text memory should spend no call on them.
// Only machine.h includes this, in the DOS build.
#pragma once

#include <stdint.h>

namespace platform {

inline uint8_t ReadPort(uint16_t port) {
  uint8_t value;
  asm volatile("inb %1, %0" : "=a"(value) : "Nd"(port));
  return value;
}

inline void WritePort(uint16_t port, uint8_t value) {
  asm volatile("outb %0, %1" : : "a"(value), "Nd"(port));
}

inline void PollPort(uint16_t port, uint8_t mask, uint8_t wanted, uint16_t limit) {
  for (uint16_t polls = 0; polls < limit; ++polls) {
    if ((ReadPort(port) & mask) == wanted) return;
  }
}

// Far memory goes through FS, so that ES stays equal to DS for the compiled code's string
// instructions. The offsets are zero-extended: the compiled code addresses memory with
// 32-bit offsets.
inline uint8_t ReadMemoryByte(uint16_t segment, uint16_t offset) {
  uint8_t value;
  asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%2), %0"
               : "=q"(value)
               : "r"(segment), "r"(static_cast<uint32_t>(offset))
               : "memory");
  return value;
}

inline void WriteMemoryByte(uint16_t segment, uint16_t offset, uint8_t value) {
  asm volatile("movw %w0, %%fs\n\tmovb %2, %%fs:(%1)"
               :
               : "r"(segment), "r"(static_cast<uint32_t>(offset)), "q"(value)
               : "memory");
}

inline uint16_t ReadMemoryWord(uint16_t segment, uint16_t offset) {
  uint16_t value;
  asm volatile("movw %w1, %%fs\n\tmovw %%fs:(%2), %0"
               : "=r"(value)
               : "r"(segment), "r"(static_cast<uint32_t>(offset))
               : "memory");
  return value;
}

inline void WriteMemoryWord(uint16_t segment, uint16_t offset, uint16_t value) {
  asm volatile("movw %w0, %%fs\n\tmovw %2, %%fs:(%1)"
               :
               : "r"(segment), "r"(static_cast<uint32_t>(offset)), "r"(value)
               : "memory");
}

}  // namespace platform
