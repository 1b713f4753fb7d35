// The window player, loaded from flumox96-window.so only when a window is to be opened:
// recording and terminal play never map SDL and the libraries under it. The module lies at
// a fixed path relative to the program (lib/ARCH/flumox96 beside the program's bin folder),
// so an installed copy finds it wherever it was installed.
#pragma once

#include <optional>

#include "player/options.h"

namespace player {

// Returns the intro's exit code; throws ProgramError when the window player cannot be
// loaded or no window can be opened.
int PlayInWindow(const Options& options);

// Plays as PlayInWindow does where a display is there and the window player loads. Where
// not, it returns nothing, and the terminal is to play instead; a window player that does not
// load where a display is there is told of in one line on standard error.
std::optional<int> PlayInWindowIfAvailable(const Options& options);

}  // namespace player
