// Maps the host keyboard to a PC keyboard: SDL's scan codes (USB usages) become the set-1
// codes an AT keyboard controller hands the BIOS.
#pragma once

#include <SDL_scancode.h>

#include <cstdint>
#include <optional>

namespace player {

struct PcKey {
  uint8_t code = 0;
  bool extended = false;  // sent after an E0h prefix, as the grey keys are
};

// Returns nothing for keys a 1996 PC keyboard lacks or that never reach the BIOS as a key (Pause
// and Print Screen act on their own there; the Windows keys came later).
std::optional<PcKey> PcKeyFor(SDL_Scancode scancode);

}  // namespace player
