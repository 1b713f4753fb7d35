#include "own_intro/cp437_text.h"

#include <cstdio>

#include "own_intro/cp437.h"
#include "own_intro/input_facts.h"

namespace own_intro {

namespace {
constexpr std::u32string_view kCodePage437(own_intro::kCp437ToUnicode, 256);
}  // namespace

namespace {

struct Decoded {
  char32_t code_point = 0;
  size_t length = 0;
};

// Decodes the character that starts at `index`; nothing when the bytes there are not UTF-8,
// which includes a character written in more bytes than it needs (C0 80 for a NUL, C1 81
// for "A"), a surrogate and anything past U+10FFFF.
std::optional<Decoded> DecodeAt(std::string_view text, size_t index) {
  constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  const auto lead = static_cast<uint8_t>(text[index]);
  size_t length = 0;
  char32_t code_point = 0;
  if (lead < 0x80) {
    return Decoded{lead, 1};
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, code_point = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, code_point = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, code_point = lead & 0x07;
  } else {
    return std::nullopt;
  }
  if (index + length > text.size()) return std::nullopt;
  for (size_t offset = 1; offset < length; ++offset) {
    const auto next = static_cast<uint8_t>(text[index + offset]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    code_point = (code_point << 6) | (next & 0x3F);
  }
  if (code_point < kSmallest[length] || code_point > 0x10FFFF ||
      (code_point >= 0xD800 && code_point <= 0xDFFF)) {
    return std::nullopt;
  }
  return Decoded{code_point, length};
}

// The format characters of Unicode 15 (general category Cf): invisible, yet they steer how a
// terminal lays out what follows them. A bidirectional override in a file name would show
// the rest of the message reversed. The loader also runs in the page, which has no Unicode
// library, so the ranges are kept here; a test holds them to ICU's.
struct CodeRange {
  char32_t first;
  char32_t last;
};
constexpr CodeRange kFormatCharacters[] = {
    {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},
    {0x070F, 0x070F},   {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},
    {0x200B, 0x200F},   {0x202A, 0x202E},   {0x2060, 0x2064},   {0x2066, 0x206F},
    {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD}, {0x110CD, 0x110CD},
    {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
    {0xE0020, 0xE007F},
};

// Control characters, the two separators that some terminals take as line ends, and the
// format characters.
bool ActsOnTerminal(char32_t code_point) {
  if (code_point < 0x20 || (code_point >= 0x7F && code_point < 0xA0) || code_point == 0x2028 ||
      code_point == 0x2029) {
    return true;
  }
  for (const CodeRange& range : kFormatCharacters) {
    if (code_point >= range.first && code_point <= range.last) return true;
  }
  return false;
}

std::string CodeName(char32_t code_point) {
  char text[12];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(code_point));
  return text;
}

}  // namespace

std::optional<std::u32string> DecodeUtf8(std::string_view text) {
  std::u32string decoded;
  for (size_t index = 0; index < text.size();) {
    const std::optional<Decoded> character = DecodeAt(text, index);
    if (!character) return std::nullopt;
    decoded += character->code_point;
    index += character->length;
  }
  return decoded;
}

std::string Quoted(char32_t code_point) {
  if (ActsOnTerminal(code_point)) return CodeName(code_point);
  return "'" + Utf8(code_point) + "'";
}

std::string Printable(std::string_view text) {
  std::string shown;
  for (size_t index = 0; index < text.size();) {
    const std::optional<Decoded> character = DecodeAt(text, index);
    if (!character) {
      char byte[8];
      std::snprintf(byte, sizeof byte, "\\x%02X", static_cast<uint8_t>(text[index]));
      shown += byte;
      ++index;
      continue;
    }
    if (ActsOnTerminal(character->code_point)) {
      shown += CodeName(character->code_point);
    } else {
      shown.append(text.substr(index, character->length));
    }
    index += character->length;
  }
  return shown;
}

std::string Utf8(char32_t code_point) {
  std::string text;
  AppendUtf8(code_point, text);
  return text;
}

std::optional<uint8_t> CodePage437(char32_t code_point) {
  for (size_t code = 1; code < kCodePage437.size(); ++code) {
    if (kCodePage437[code] == code_point) return static_cast<uint8_t>(code);
  }
  return std::nullopt;
}

std::string Hex(uint8_t value) {
  char text[4];
  std::snprintf(text, sizeof text, "%02Xh", value);
  return text;
}

std::string DecodeCodePage437(std::string_view bytes) {
  std::string text;
  for (const char byte : bytes) AppendUtf8(kCodePage437[static_cast<uint8_t>(byte)], text);
  return text;
}

std::string Describe(uint8_t character) {
  return "'" + Utf8(kCodePage437[character]) + "' (" + Hex(character) + ")";
}

std::string EncodeCodePage437(std::string_view text, const std::string& where, int line) {
  const std::optional<std::u32string> decoded = DecodeUtf8(text);
  if (!decoded)
    throw FactualError({.kind = "not-utf8", .where = where, .line = line, .values = {}});
  std::string encoded;
  for (size_t at = 0; at < decoded->size(); ++at) {
    const std::optional<uint8_t> code = CodePage437((*decoded)[at]);
    if (!code) {
      throw FactualError({.kind = "not-code-page-437",
                          .where = where,
                          .line = line,
                          .character = static_cast<int>(at + 1),
                          .values = {{"shown", Quoted((*decoded)[at])}}});
    }
    encoded += static_cast<char>(*code);
  }
  return encoded;
}

}  // namespace own_intro
