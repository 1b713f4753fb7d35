// Records the intro: it runs flat out in virtual time, and its frames are written as they
// complete.
#pragma once

#include <string>

#include "player/options.h"

namespace player {

// A GIF holds exactly the rates whose frames last whole hundredths of a second, and at most
// 50, as browsers stretch delays under 2 hundredths.
constexpr double kHighestGifRate = 50;
// Whether the recording at `path` is a GIF, which takes rates up to kHighestGifRate only.
bool RecordsGif(const std::string& path);

// Returns the intro's exit code; throws UsageError or ProgramError.
int Record(const Options& options);

}  // namespace player
