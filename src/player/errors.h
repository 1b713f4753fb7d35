// The player's failures are the own-intro library's: a bad art file and a bad option end the
// program the same way, with one line on standard error (exit code 2 for usage, 1 for the rest).
#pragma once

#include "own_intro/errors.h"

namespace player {

using own_intro::ProgramError;
using own_intro::UsageError;

}  // namespace player
