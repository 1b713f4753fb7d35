/*
 * Converts text between UTF-8 and code page 437 and words single characters for error messages.
 * EncodeCodePage437() decodes the whole text first and then looks up each code point. The decoding
 * and lookup helpers report failure as an empty optional, and the encoder turns that into a
 * UsageError naming the place.
 */
#include "loader/cp437_text.h"

#include <cstdio>

#include "loader/cp437.h"
#include "loader/errors.h"

namespace loader {

namespace {
// The explicit length keeps all 256 entries in view; a length found from the pointer would stop at
// the first zero.
constexpr std::u32string_view kCodePage437(loader::kCp437ToUnicode, 256);
}  // namespace

// The lead byte gives the length and the top bits, and each following byte adds six more: C3h A9h
// gives 3, then 3 << 6 | 29h = E9h. Empty text decodes to an empty string, not to a failure.
std::optional<std::u32string> DecodeUtf8(std::string_view text) {
  std::u32string decoded;
  size_t index = 0;
  while (index < text.size()) {
    const auto lead = static_cast<uint8_t>(text[index]);
    int length = 0;
    char32_t code_point = 0;
    if (lead < 0x80) {
      length = 1, code_point = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2, code_point = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3, code_point = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4, code_point = lead & 0x07;
    } else {
      return std::nullopt;
    }
    // Checked before the following bytes are read, as the text may end inside a sequence.
    if (index + length > text.size()) return std::nullopt;
    for (int offset = 1; offset < length; ++offset) {
      const auto next = static_cast<uint8_t>(text[index + offset]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      code_point = (code_point << 6) | (next & 0x3F);
    }
    decoded += code_point;
    index += length;
  }
  return decoded;
}

std::string Utf8(char32_t code_point) {
  std::string text;
  AppendUtf8(code_point, text);
  return text;
}

// The search starts at 1, so code 0 is never returned.
std::optional<uint8_t> CodePage437(char32_t code_point) {
  for (size_t code = 1; code < kCodePage437.size(); ++code) {
    if (kCodePage437[code] == code_point) return static_cast<uint8_t>(code);
  }
  return std::nullopt;
}

std::string Hex(uint8_t value) {
  // Two digits, the "h" and the terminating zero fill this exactly.
  char text[4];
  std::snprintf(text, sizeof text, "%02Xh", value);
  return text;
}

std::string Describe(uint8_t character) {
  return "'" + Utf8(kCodePage437[character]) + "' (" + Hex(character) + ")";
}

std::string EncodeCodePage437(std::string_view text, const std::string& where) {
  const std::optional<std::u32string> decoded = DecodeUtf8(text);
  if (!decoded) throw UsageError(where + ": not valid UTF-8");
  std::string encoded;
  for (size_t at = 0; at < decoded->size(); ++at) {
    const std::optional<uint8_t> code = CodePage437((*decoded)[at]);
    if (!code) {
      // The position counts characters from 1, not bytes.
      throw UsageError(where + ", character " + std::to_string(at + 1) + ": '" +
                       Utf8((*decoded)[at]) + "' is not a character of code page 437");
    }
    encoded += static_cast<char>(*code);
  }
  return encoded;
}

}  // namespace loader
