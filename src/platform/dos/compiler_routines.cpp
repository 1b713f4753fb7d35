// GCC may call memset and memcpy for block clears and copies even in freestanding code;
// while it expands them inline the linker drops these. Written with string instructions so
// that GCC cannot turn them back into calls of themselves; ES equals DS throughout.
#include <stddef.h>

extern "C" void* memset(void* destination, int value, size_t count) {
  void* at = destination;
  asm volatile("rep stosb" : "+D"(at), "+c"(count) : "a"(value) : "memory");
  return destination;
}

extern "C" void* memcpy(void* destination, const void* source, size_t count) {
  void* at = destination;
  asm volatile("rep movsb" : "+D"(at), "+S"(source), "+c"(count) : : "memory");
  return destination;
}
