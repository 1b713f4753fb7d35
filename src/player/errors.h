// The player's failures: each ends the player with one line on standard error.
#pragma once

#include <stdexcept>

namespace player {

// Thrown for bad input on the command line (exit code 2).
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Thrown for anything else that stops the player (exit code 1).
struct PlayerError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace player
