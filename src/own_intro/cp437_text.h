// Text between UTF-8, as people write it, and code page 437, as the PC's text mode shows it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace own_intro {

// Decodes UTF-8; nothing if it is malformed or a character takes more bytes than it needs.
std::optional<std::u32string> DecodeUtf8(std::string_view text);
std::string Utf8(char32_t code_point);

// A character as a message names it: in quotes as it shows, or as its code (U+001B) when a
// terminal would act on it instead of showing it: a control character, a line or paragraph
// separator, or an invisible format character (a bidirectional override, U+202E).
std::string Quoted(char32_t code_point);
// Text from the user (a path, a line of a file) as a message shows it: always one line, with
// nothing a terminal would act on. Line ends, escapes, other control characters and format
// characters become their codes (U+000A), and bytes that are not UTF-8 their values (\xFF).
std::string Printable(std::string_view text);

// The code of a character in code page 437; nothing for one it does not have. Code 00h is
// never given: its blank is the space's.
std::optional<uint8_t> CodePage437(char32_t code_point);

// Code page 437 bytes as UTF-8, each byte the character the PC shows for it.
std::string DecodeCodePage437(std::string_view bytes);

// Names a character of code page 437 as messages show it, for example "'█' (DBh)".
std::string Describe(uint8_t character);
std::string Hex(uint8_t value);

// UTF-8 text as code page 437 bytes. Throws UsageError naming `where` and the character
// (counted from 1) that is malformed or has no code.
// `line` is the line of a file the text is, or 0.
std::string EncodeCodePage437(std::string_view text, const std::string& where, int line = 0);

}  // namespace own_intro
