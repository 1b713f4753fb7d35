// Puts other blocks in place of the program's own for one run of the intro. Header-only, so
// that the program and its window module each set their own copy of the system code.
#pragma once

#include <cstdint>
#include <vector>

#include "assets/intro_blocks.h"

namespace own_intro {

class IntroBlocksInPlace {
 public:
  // Empty blocks leave the program's own blocks in place.
  explicit IntroBlocksInPlace(const std::vector<uint8_t>& blocks) {
    if (!blocks.empty()) assets::IntroBlocks = blocks.data();
  }
  ~IntroBlocksInPlace() { assets::IntroBlocks = assets::kDefaultIntroBlocks; }
  IntroBlocksInPlace(const IntroBlocksInPlace&) = delete;
  IntroBlocksInPlace& operator=(const IntroBlocksInPlace&) = delete;
};

}  // namespace own_intro
