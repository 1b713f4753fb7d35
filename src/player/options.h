// The player's command line.
#pragma once

#include <optional>
#include <string>

#include "player/own_intro_options.h"

namespace player {

enum class Output { kAutomatic, kWindow, kTerminal, kRecord };

struct Options {
  Output output = Output::kAutomatic;
  std::string record_path;
  double key_at_seconds = 4.0;
  std::optional<double> break_at_seconds;
  std::string trace_path;
  // With --record: frames resampled to this rate instead of the display's own.
  std::optional<double> fps;
  // Whether a window on a display of another rate than the model's shows each refresh as
  // the display's light over its time (the default), or the latest frame.
  bool blend = true;
  int scale = 2;
  bool fullscreen = false;
  OwnIntroOptions own_intro;
};

// Exit codes of the player's own errors; the intro's are 0 and 255.
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// Parses the command line. Returns the options, or sets exit_code and returns nothing when
// the player should stop at once (help, version, or a usage error already reported).
std::optional<Options> ParseOptions(int argc, char** argv, int& exit_code);

}  // namespace player
