// The failures of reading art and words and of writing programs: each ends the program with
// one line on standard error.
#pragma once

#include <stdexcept>

namespace own_intro {

// Thrown for bad input on the command line (exit code 2).
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Thrown for anything else that stops the player (exit code 1).
struct ProgramError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace own_intro
