// Maps the host keyboard to a PC keyboard: SDL's scan codes (USB usages) become the set-1
// codes an AT keyboard controller hands the BIOS.
#pragma once

#include <SDL_scancode.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace player {

struct PcKey {
  uint8_t code = 0;
  bool extended = false;  // sent after an E0h prefix, as the grey keys are
};

// A key of the host's keyboard and the PC key it is. `code` names the key as browsers'
// KeyboardEvent.code does: the page maps keys by that name (page.js), and a test holds its
// map to this one.
struct KeyMapping {
  SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
  std::string_view code;
  PcKey key;
};

// Every key that reaches the PC.
std::span<const KeyMapping> KeyMappings();

// Returns nothing for keys a 1996 PC keyboard lacks or that never reach the BIOS as a key (Pause
// and Print Screen act on their own there; the Windows keys came later).
std::optional<PcKey> PcKeyFor(SDL_Scancode scancode);

}  // namespace player
