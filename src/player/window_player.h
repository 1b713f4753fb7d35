// Real-time play in an SDL window.
#pragma once

#include "player/options.h"

namespace player {

// The exit code when the window is closed before the intro ends, as for an interrupt.
constexpr int kExitWindowClosed = 130;

// Returns the intro's exit code, or kExitWindowClosed; throws PlayerError when no window
// can be opened.
int PlayInWindow(const Options& options);

}  // namespace player
