// The project's own source format for a screen of art, the one the default logo is drawn in
// (src/assets/logo.txt). It has three parts, each opened by a line holding only its name:
//   legend      one line per attribute: a letter, the attribute in hex, a description
//   characters  25 rows of 80 characters as they appear on screen (UTF-8)
//   attributes  25 rows of 80 legend letters, one per cell
// Every row of the two layers ends with '|', so that editors keep trailing spaces. Lines
// starting with '#' and blank lines are ignored outside the layers.
#pragma once

#include <istream>

#include "own_intro/problems.h"
#include "own_intro/screen.h"

namespace own_intro {

// The screen as drawn; a cell that cannot be read stays a space, with a problem reported.
Screen ReadArtSource(std::istream& stream, Problems& problems);

}  // namespace own_intro
