// The intro from start to end: start-ups, preparation, the four frame loops, the credits.
#pragma once

#include <stdint.h>

namespace intro {

// The loop variable of every counted loop of the intro.
extern int16_t StepCounter;

[[noreturn]] void IntroSequence();

}  // namespace intro
