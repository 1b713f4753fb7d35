// Plays the intro in real time in an SDL window: the heart of the window module.
#pragma once

#include "player/options.h"

namespace player {

// The exit code when the window is closed before the intro ends, as for an interrupt.
constexpr int kExitWindowClosed = 130;

// Returns the intro's exit code, or kExitWindowClosed; throws NoDisplay when the display
// cannot be reached, ProgramError when no window can be opened on it.
int PlayInSdlWindow(const Options& options);

}  // namespace player
