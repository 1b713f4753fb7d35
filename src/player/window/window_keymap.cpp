/*
 * Translates the physical key SDL reports into the set-1 code a PC keyboard sends for the key in
 * that place, with a flag for the E0h prefix. One constant table holds the pairs, and the lookup
 * walks it for each press and release the window player passes on. The player sends the prefix
 * itself when the flag is set, so the code here is the bare byte.
 */
#include "player/window/window_keymap.h"

#include <array>

namespace player {

namespace {

// Pairs a key's position, not the character it types: the key right of Tab gives 0x10 whatever
// letter the host's layout puts there.
struct Mapping {
  SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
  PcKey key;
};

// For keys whose code goes out alone, the numeric keypad's digits among them.
constexpr PcKey Plain(uint8_t code) {
  return {code, false};
}
// For keys that share their code with a plain one and differ only by the prefix: right Ctrl is
// left Ctrl's 0x1D after E0h. Right Shift is not among them, as it has the code 0x36 to itself.
constexpr PcKey Grey(uint8_t code) {
  return {code, true};
}

// The size is deduced from the entries, so a key is added by adding its line. Codes may repeat,
// but a scan code should stand here once, since the search stops at its first match. The codes are
// those of a key going down and stay below 0x80, as set 1 marks a release with the high bit.
constexpr std::array kMappings{
    Mapping{SDL_SCANCODE_ESCAPE, Plain(0x01)},
    Mapping{SDL_SCANCODE_1, Plain(0x02)},
    Mapping{SDL_SCANCODE_2, Plain(0x03)},
    Mapping{SDL_SCANCODE_3, Plain(0x04)},
    Mapping{SDL_SCANCODE_4, Plain(0x05)},
    Mapping{SDL_SCANCODE_5, Plain(0x06)},
    Mapping{SDL_SCANCODE_6, Plain(0x07)},
    Mapping{SDL_SCANCODE_7, Plain(0x08)},
    Mapping{SDL_SCANCODE_8, Plain(0x09)},
    Mapping{SDL_SCANCODE_9, Plain(0x0A)},
    Mapping{SDL_SCANCODE_0, Plain(0x0B)},
    Mapping{SDL_SCANCODE_MINUS, Plain(0x0C)},
    Mapping{SDL_SCANCODE_EQUALS, Plain(0x0D)},
    Mapping{SDL_SCANCODE_BACKSPACE, Plain(0x0E)},
    Mapping{SDL_SCANCODE_TAB, Plain(0x0F)},
    Mapping{SDL_SCANCODE_Q, Plain(0x10)},
    Mapping{SDL_SCANCODE_W, Plain(0x11)},
    Mapping{SDL_SCANCODE_E, Plain(0x12)},
    Mapping{SDL_SCANCODE_R, Plain(0x13)},
    Mapping{SDL_SCANCODE_T, Plain(0x14)},
    Mapping{SDL_SCANCODE_Y, Plain(0x15)},
    Mapping{SDL_SCANCODE_U, Plain(0x16)},
    Mapping{SDL_SCANCODE_I, Plain(0x17)},
    Mapping{SDL_SCANCODE_O, Plain(0x18)},
    Mapping{SDL_SCANCODE_P, Plain(0x19)},
    Mapping{SDL_SCANCODE_LEFTBRACKET, Plain(0x1A)},
    Mapping{SDL_SCANCODE_RIGHTBRACKET, Plain(0x1B)},
    Mapping{SDL_SCANCODE_RETURN, Plain(0x1C)},
    Mapping{SDL_SCANCODE_LCTRL, Plain(0x1D)},
    Mapping{SDL_SCANCODE_A, Plain(0x1E)},
    Mapping{SDL_SCANCODE_S, Plain(0x1F)},
    Mapping{SDL_SCANCODE_D, Plain(0x20)},
    Mapping{SDL_SCANCODE_F, Plain(0x21)},
    Mapping{SDL_SCANCODE_G, Plain(0x22)},
    Mapping{SDL_SCANCODE_H, Plain(0x23)},
    Mapping{SDL_SCANCODE_J, Plain(0x24)},
    Mapping{SDL_SCANCODE_K, Plain(0x25)},
    Mapping{SDL_SCANCODE_L, Plain(0x26)},
    Mapping{SDL_SCANCODE_SEMICOLON, Plain(0x27)},
    Mapping{SDL_SCANCODE_APOSTROPHE, Plain(0x28)},
    Mapping{SDL_SCANCODE_GRAVE, Plain(0x29)},
    Mapping{SDL_SCANCODE_LSHIFT, Plain(0x2A)},
    Mapping{SDL_SCANCODE_BACKSLASH, Plain(0x2B)},
    // The key beside Enter on ISO keyboards sits where the US backslash does.
    Mapping{SDL_SCANCODE_NONUSHASH, Plain(0x2B)},
    Mapping{SDL_SCANCODE_Z, Plain(0x2C)},
    Mapping{SDL_SCANCODE_X, Plain(0x2D)},
    Mapping{SDL_SCANCODE_C, Plain(0x2E)},
    Mapping{SDL_SCANCODE_V, Plain(0x2F)},
    Mapping{SDL_SCANCODE_B, Plain(0x30)},
    Mapping{SDL_SCANCODE_N, Plain(0x31)},
    Mapping{SDL_SCANCODE_M, Plain(0x32)},
    Mapping{SDL_SCANCODE_COMMA, Plain(0x33)},
    Mapping{SDL_SCANCODE_PERIOD, Plain(0x34)},
    Mapping{SDL_SCANCODE_SLASH, Plain(0x35)},
    Mapping{SDL_SCANCODE_RSHIFT, Plain(0x36)},
    Mapping{SDL_SCANCODE_KP_MULTIPLY, Plain(0x37)},
    Mapping{SDL_SCANCODE_LALT, Plain(0x38)},
    Mapping{SDL_SCANCODE_SPACE, Plain(0x39)},
    Mapping{SDL_SCANCODE_CAPSLOCK, Plain(0x3A)},
    Mapping{SDL_SCANCODE_F1, Plain(0x3B)},
    Mapping{SDL_SCANCODE_F2, Plain(0x3C)},
    Mapping{SDL_SCANCODE_F3, Plain(0x3D)},
    Mapping{SDL_SCANCODE_F4, Plain(0x3E)},
    Mapping{SDL_SCANCODE_F5, Plain(0x3F)},
    Mapping{SDL_SCANCODE_F6, Plain(0x40)},
    Mapping{SDL_SCANCODE_F7, Plain(0x41)},
    Mapping{SDL_SCANCODE_F8, Plain(0x42)},
    Mapping{SDL_SCANCODE_F9, Plain(0x43)},
    Mapping{SDL_SCANCODE_F10, Plain(0x44)},
    Mapping{SDL_SCANCODE_NUMLOCKCLEAR, Plain(0x45)},
    Mapping{SDL_SCANCODE_SCROLLLOCK, Plain(0x46)},
    Mapping{SDL_SCANCODE_KP_7, Plain(0x47)},
    Mapping{SDL_SCANCODE_KP_8, Plain(0x48)},
    Mapping{SDL_SCANCODE_KP_9, Plain(0x49)},
    Mapping{SDL_SCANCODE_KP_MINUS, Plain(0x4A)},
    Mapping{SDL_SCANCODE_KP_4, Plain(0x4B)},
    Mapping{SDL_SCANCODE_KP_5, Plain(0x4C)},
    Mapping{SDL_SCANCODE_KP_6, Plain(0x4D)},
    Mapping{SDL_SCANCODE_KP_PLUS, Plain(0x4E)},
    Mapping{SDL_SCANCODE_KP_1, Plain(0x4F)},
    Mapping{SDL_SCANCODE_KP_2, Plain(0x50)},
    Mapping{SDL_SCANCODE_KP_3, Plain(0x51)},
    Mapping{SDL_SCANCODE_KP_0, Plain(0x52)},
    Mapping{SDL_SCANCODE_KP_PERIOD, Plain(0x53)},
    Mapping{SDL_SCANCODE_NONUSBACKSLASH, Plain(0x56)},
    Mapping{SDL_SCANCODE_F11, Plain(0x57)},
    Mapping{SDL_SCANCODE_F12, Plain(0x58)},
    Mapping{SDL_SCANCODE_KP_ENTER, Grey(0x1C)},
    Mapping{SDL_SCANCODE_RCTRL, Grey(0x1D)},
    Mapping{SDL_SCANCODE_KP_DIVIDE, Grey(0x35)},
    Mapping{SDL_SCANCODE_RALT, Grey(0x38)},
    Mapping{SDL_SCANCODE_HOME, Grey(0x47)},
    Mapping{SDL_SCANCODE_UP, Grey(0x48)},
    Mapping{SDL_SCANCODE_PAGEUP, Grey(0x49)},
    Mapping{SDL_SCANCODE_LEFT, Grey(0x4B)},
    Mapping{SDL_SCANCODE_RIGHT, Grey(0x4D)},
    Mapping{SDL_SCANCODE_END, Grey(0x4F)},
    Mapping{SDL_SCANCODE_DOWN, Grey(0x50)},
    Mapping{SDL_SCANCODE_PAGEDOWN, Grey(0x51)},
    Mapping{SDL_SCANCODE_INSERT, Grey(0x52)},
    Mapping{SDL_SCANCODE_DELETE, Grey(0x53)},
};

}  // namespace

// Presses and releases take the same lookup, so both carry the same code and prefix. The Up arrow,
// for example, gives 0x48 with the flag set, while keypad 8 gives 0x48 without it; a caller that
// ignored the flag could not tell them apart.
std::optional<PcKey> PcKeyFor(SDL_Scancode scancode) {
  for (const Mapping& mapping : kMappings) {
    if (mapping.scancode == scancode) return mapping.key;
  }
  // SDL_SCANCODE_UNKNOWN has no entry either, so a key SDL cannot identify ends here, and the
  // window player sends the machine nothing for it.
  return std::nullopt;
}

}  // namespace player
