// The player's failures are the loader's: a bad art file and a bad option end the program the
// same way, with one line on standard error (exit code 2 for usage, 1 for the rest).
#pragma once

#include "loader/errors.h"

namespace player {

using loader::PlayerError;
using loader::UsageError;

}  // namespace player
