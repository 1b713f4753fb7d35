/*
 * Turns a key of the host keyboard, named by its position, into the code and prefix flag that the
 * player feeds to the emulated machine. One constant table holds all the pairs, and both functions
 * read it: one hands out the whole table, the other searches it for a single scan code. The window
 * player asks for a key at each press and release, sends the prefix first when the result is
 * marked extended, and drops keys for which nothing comes back. Nothing here changes at run time,
 * so there is no state to set up and no order of calls to keep.
 */
#include "player/window/window_keymap.h"

#include <array>

namespace player {

namespace {

// For keys whose code goes out alone. Codes stay below 0x80 because set 1 marks a release by
// setting bit 7: Escape is 0x01 when pressed and 0x81 when released.
constexpr PcKey Plain(uint8_t code) {
  return {code, false};
}
// For keys that share their code with a plain key and differ from it by the prefix alone. Right
// Ctrl gives {0x1D, true} and left Ctrl {0x1D, false}, so losing the flag would turn one into the
// other.
constexpr PcKey Grey(uint8_t code) {
  return {code, true};
}

// The rows run by PC code, plain keys first and then the extended ones, but the lookup doesn't
// depend on that order. It does need each scan code to appear once, since a second row for the
// same one would never be reached. Two scan codes may share a PC code, as the two Backslash rows
// do. Scan codes name positions on a US layout: the key a French keyboard labels A reports
// SDL_SCANCODE_Q and so gives 0x10. The array's length is deduced from the rows, so adding one
// needs no count changed.
constexpr std::array kMappings{
    KeyMapping{SDL_SCANCODE_ESCAPE, "Escape", Plain(0x01)},
    KeyMapping{SDL_SCANCODE_1, "Digit1", Plain(0x02)},
    KeyMapping{SDL_SCANCODE_2, "Digit2", Plain(0x03)},
    KeyMapping{SDL_SCANCODE_3, "Digit3", Plain(0x04)},
    KeyMapping{SDL_SCANCODE_4, "Digit4", Plain(0x05)},
    KeyMapping{SDL_SCANCODE_5, "Digit5", Plain(0x06)},
    KeyMapping{SDL_SCANCODE_6, "Digit6", Plain(0x07)},
    KeyMapping{SDL_SCANCODE_7, "Digit7", Plain(0x08)},
    KeyMapping{SDL_SCANCODE_8, "Digit8", Plain(0x09)},
    KeyMapping{SDL_SCANCODE_9, "Digit9", Plain(0x0A)},
    KeyMapping{SDL_SCANCODE_0, "Digit0", Plain(0x0B)},
    KeyMapping{SDL_SCANCODE_MINUS, "Minus", Plain(0x0C)},
    KeyMapping{SDL_SCANCODE_EQUALS, "Equal", Plain(0x0D)},
    KeyMapping{SDL_SCANCODE_BACKSPACE, "Backspace", Plain(0x0E)},
    KeyMapping{SDL_SCANCODE_TAB, "Tab", Plain(0x0F)},
    KeyMapping{SDL_SCANCODE_Q, "KeyQ", Plain(0x10)},
    KeyMapping{SDL_SCANCODE_W, "KeyW", Plain(0x11)},
    KeyMapping{SDL_SCANCODE_E, "KeyE", Plain(0x12)},
    KeyMapping{SDL_SCANCODE_R, "KeyR", Plain(0x13)},
    KeyMapping{SDL_SCANCODE_T, "KeyT", Plain(0x14)},
    KeyMapping{SDL_SCANCODE_Y, "KeyY", Plain(0x15)},
    KeyMapping{SDL_SCANCODE_U, "KeyU", Plain(0x16)},
    KeyMapping{SDL_SCANCODE_I, "KeyI", Plain(0x17)},
    KeyMapping{SDL_SCANCODE_O, "KeyO", Plain(0x18)},
    KeyMapping{SDL_SCANCODE_P, "KeyP", Plain(0x19)},
    KeyMapping{SDL_SCANCODE_LEFTBRACKET, "BracketLeft", Plain(0x1A)},
    KeyMapping{SDL_SCANCODE_RIGHTBRACKET, "BracketRight", Plain(0x1B)},
    KeyMapping{SDL_SCANCODE_RETURN, "Enter", Plain(0x1C)},
    KeyMapping{SDL_SCANCODE_LCTRL, "ControlLeft", Plain(0x1D)},
    KeyMapping{SDL_SCANCODE_A, "KeyA", Plain(0x1E)},
    KeyMapping{SDL_SCANCODE_S, "KeyS", Plain(0x1F)},
    KeyMapping{SDL_SCANCODE_D, "KeyD", Plain(0x20)},
    KeyMapping{SDL_SCANCODE_F, "KeyF", Plain(0x21)},
    KeyMapping{SDL_SCANCODE_G, "KeyG", Plain(0x22)},
    KeyMapping{SDL_SCANCODE_H, "KeyH", Plain(0x23)},
    KeyMapping{SDL_SCANCODE_J, "KeyJ", Plain(0x24)},
    KeyMapping{SDL_SCANCODE_K, "KeyK", Plain(0x25)},
    KeyMapping{SDL_SCANCODE_L, "KeyL", Plain(0x26)},
    KeyMapping{SDL_SCANCODE_SEMICOLON, "Semicolon", Plain(0x27)},
    KeyMapping{SDL_SCANCODE_APOSTROPHE, "Quote", Plain(0x28)},
    KeyMapping{SDL_SCANCODE_GRAVE, "Backquote", Plain(0x29)},
    KeyMapping{SDL_SCANCODE_LSHIFT, "ShiftLeft", Plain(0x2A)},
    KeyMapping{SDL_SCANCODE_BACKSLASH, "Backslash", Plain(0x2B)},
    // The key beside Enter on ISO keyboards sits where the US backslash does, and browsers
    // name it as they name that one.
    KeyMapping{SDL_SCANCODE_NONUSHASH, "Backslash", Plain(0x2B)},
    KeyMapping{SDL_SCANCODE_Z, "KeyZ", Plain(0x2C)},
    KeyMapping{SDL_SCANCODE_X, "KeyX", Plain(0x2D)},
    KeyMapping{SDL_SCANCODE_C, "KeyC", Plain(0x2E)},
    KeyMapping{SDL_SCANCODE_V, "KeyV", Plain(0x2F)},
    KeyMapping{SDL_SCANCODE_B, "KeyB", Plain(0x30)},
    KeyMapping{SDL_SCANCODE_N, "KeyN", Plain(0x31)},
    KeyMapping{SDL_SCANCODE_M, "KeyM", Plain(0x32)},
    KeyMapping{SDL_SCANCODE_COMMA, "Comma", Plain(0x33)},
    KeyMapping{SDL_SCANCODE_PERIOD, "Period", Plain(0x34)},
    KeyMapping{SDL_SCANCODE_SLASH, "Slash", Plain(0x35)},
    KeyMapping{SDL_SCANCODE_RSHIFT, "ShiftRight", Plain(0x36)},
    KeyMapping{SDL_SCANCODE_KP_MULTIPLY, "NumpadMultiply", Plain(0x37)},
    KeyMapping{SDL_SCANCODE_LALT, "AltLeft", Plain(0x38)},
    KeyMapping{SDL_SCANCODE_SPACE, "Space", Plain(0x39)},
    KeyMapping{SDL_SCANCODE_CAPSLOCK, "CapsLock", Plain(0x3A)},
    KeyMapping{SDL_SCANCODE_F1, "F1", Plain(0x3B)},
    KeyMapping{SDL_SCANCODE_F2, "F2", Plain(0x3C)},
    KeyMapping{SDL_SCANCODE_F3, "F3", Plain(0x3D)},
    KeyMapping{SDL_SCANCODE_F4, "F4", Plain(0x3E)},
    KeyMapping{SDL_SCANCODE_F5, "F5", Plain(0x3F)},
    KeyMapping{SDL_SCANCODE_F6, "F6", Plain(0x40)},
    KeyMapping{SDL_SCANCODE_F7, "F7", Plain(0x41)},
    KeyMapping{SDL_SCANCODE_F8, "F8", Plain(0x42)},
    KeyMapping{SDL_SCANCODE_F9, "F9", Plain(0x43)},
    KeyMapping{SDL_SCANCODE_F10, "F10", Plain(0x44)},
    KeyMapping{SDL_SCANCODE_NUMLOCKCLEAR, "NumLock", Plain(0x45)},
    KeyMapping{SDL_SCANCODE_SCROLLLOCK, "ScrollLock", Plain(0x46)},
    KeyMapping{SDL_SCANCODE_KP_7, "Numpad7", Plain(0x47)},
    KeyMapping{SDL_SCANCODE_KP_8, "Numpad8", Plain(0x48)},
    KeyMapping{SDL_SCANCODE_KP_9, "Numpad9", Plain(0x49)},
    KeyMapping{SDL_SCANCODE_KP_MINUS, "NumpadSubtract", Plain(0x4A)},
    KeyMapping{SDL_SCANCODE_KP_4, "Numpad4", Plain(0x4B)},
    KeyMapping{SDL_SCANCODE_KP_5, "Numpad5", Plain(0x4C)},
    KeyMapping{SDL_SCANCODE_KP_6, "Numpad6", Plain(0x4D)},
    KeyMapping{SDL_SCANCODE_KP_PLUS, "NumpadAdd", Plain(0x4E)},
    KeyMapping{SDL_SCANCODE_KP_1, "Numpad1", Plain(0x4F)},
    KeyMapping{SDL_SCANCODE_KP_2, "Numpad2", Plain(0x50)},
    KeyMapping{SDL_SCANCODE_KP_3, "Numpad3", Plain(0x51)},
    KeyMapping{SDL_SCANCODE_KP_0, "Numpad0", Plain(0x52)},
    KeyMapping{SDL_SCANCODE_KP_PERIOD, "NumpadDecimal", Plain(0x53)},
    KeyMapping{SDL_SCANCODE_NONUSBACKSLASH, "IntlBackslash", Plain(0x56)},
    KeyMapping{SDL_SCANCODE_F11, "F11", Plain(0x57)},
    KeyMapping{SDL_SCANCODE_F12, "F12", Plain(0x58)},
    KeyMapping{SDL_SCANCODE_KP_ENTER, "NumpadEnter", Grey(0x1C)},
    KeyMapping{SDL_SCANCODE_RCTRL, "ControlRight", Grey(0x1D)},
    KeyMapping{SDL_SCANCODE_KP_DIVIDE, "NumpadDivide", Grey(0x35)},
    KeyMapping{SDL_SCANCODE_RALT, "AltRight", Grey(0x38)},
    KeyMapping{SDL_SCANCODE_HOME, "Home", Grey(0x47)},
    KeyMapping{SDL_SCANCODE_UP, "ArrowUp", Grey(0x48)},
    KeyMapping{SDL_SCANCODE_PAGEUP, "PageUp", Grey(0x49)},
    KeyMapping{SDL_SCANCODE_LEFT, "ArrowLeft", Grey(0x4B)},
    KeyMapping{SDL_SCANCODE_RIGHT, "ArrowRight", Grey(0x4D)},
    KeyMapping{SDL_SCANCODE_END, "End", Grey(0x4F)},
    KeyMapping{SDL_SCANCODE_DOWN, "ArrowDown", Grey(0x50)},
    KeyMapping{SDL_SCANCODE_PAGEDOWN, "PageDown", Grey(0x51)},
    KeyMapping{SDL_SCANCODE_INSERT, "Insert", Grey(0x52)},
    KeyMapping{SDL_SCANCODE_DELETE, "Delete", Grey(0x53)},
};

}  // namespace

// The span views the table itself, which has static storage, so it and the names in it stay valid
// for the whole run.
std::span<const KeyMapping> KeyMappings() {
  return kMappings;
}

// Searches from the top and stops at the first match; a hundred or so rows at keystroke rate need
// no index. SDL_SCANCODE_UP, for example, yields {0x48, true}, while SDL_SCANCODE_KP_8 yields
// {0x48, false}.
std::optional<PcKey> PcKeyFor(SDL_Scancode scancode) {
  for (const KeyMapping& mapping : kMappings) {
    if (mapping.scancode == scancode) return mapping.key;
  }
  // SDL_SCANCODE_UNKNOWN ends here too, as no row carries it. An empty result, unlike a zero code,
  // can't be mistaken for a key to send.
  return std::nullopt;
}

}  // namespace player
