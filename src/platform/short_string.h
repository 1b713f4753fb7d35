// Length-prefixed strings of at most 255 characters, positions counted from 1.
#pragma once

#include <stdint.h>

namespace platform {

struct ShortString {
  uint8_t length = 0;
  char characters[255];

  constexpr ShortString() : characters{} {}
  // An empty string whose characters are not cleared, for one that is filled at once: the
  // 255 stores of the clearing would cost more than the filling.
  static ShortString Unfilled() {
    ShortString result{Uncleared{}};
    return result;
  }

 private:
  struct Uncleared {};
  // Leaving the characters as they are is the point of an unfilled string, which its caller
  // fills whole.
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init)
  explicit ShortString(Uncleared) {}
};

constexpr ShortString MakeShortString(const char* text) {
  ShortString result;
  while (text[result.length] != '\0' && result.length < 255) {
    result.characters[result.length] = text[result.length];
    ++result.length;
  }
  return result;
}

constexpr ShortString Concatenate(const ShortString& first, const ShortString& second) {
  ShortString result = first;
  for (uint8_t at = 0; at < second.length && result.length < 255; ++at) {
    result.characters[result.length++] = second.characters[at];
  }
  return result;
}

constexpr ShortString Spaces(uint8_t count) {
  ShortString result;
  for (; result.length < count; ++result.length) result.characters[result.length] = ' ';
  return result;
}

}  // namespace platform
