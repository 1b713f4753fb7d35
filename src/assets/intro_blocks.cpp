/*
 * Starts the pointer that the block accessors follow at the built-in data.
 */
#include "assets/intro_blocks.h"

namespace assets {

const uint8_t* IntroBlocks = kDefaultIntroBlocks;

}  // namespace assets
