// Records the intro: it runs flat out in virtual time, and its frames are written as they
// complete.
#pragma once

#include "player/options.h"

namespace player {

// Returns the intro's exit code; throws UsageError or ProgramError.
int Record(const Options& options);

}  // namespace player
