// Plays the intro in real time in the terminal the player was started from.
#pragma once

#include "player/options.h"

namespace player {

// Returns the intro's exit code; throws ProgramError when there is no usable terminal.
int PlayInTerminal(const Options& options);

}  // namespace player
