// The intro with another screen of art and other words: the options read into its blocks,
// for the players to put in place, or written into a DOS program of its own.
#pragma once

#include <optional>

#include "player/own_intro_options.h"

namespace player {

// Reads the art, the message and the credits the options name, and either writes the DOS
// program --make-com asks for (returning the exit code) or leaves the blocks in the options
// for the players (returning nothing). Warnings go to standard error. Throws UsageError for
// bad input, with nothing written.
std::optional<int> PrepareOwnIntro(OwnIntroOptions& options);

}  // namespace player
