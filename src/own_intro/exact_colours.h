// Art whose file gives 24-bit colours (ANSI's PabloDraw and xterm colours) is read with the
// nearest of the VGA's text colours in each attribute. Where the cells the intro shows use
// at most 16 distinct colours, an own palette can show every one of them exactly instead.
#pragma once

#include <string>

#include "own_intro/art_file.h"

namespace own_intro {

// After the screen is taken from `first_row` on: gives the art a palette of the colours its
// shown cells use and remakes their attributes for it, when any of them has given colours
// and they are 16 at most; beyond 16 it leaves the nearest colours with one warning.
void GiveExactColours(const std::string& path, int first_row, Art& art);

}  // namespace own_intro
