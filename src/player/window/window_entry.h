// The one door between flumox96 and its window module, flumox96-window.so: a C entry point
// that takes the options and hands back the outcome, so no exception crosses it.
#pragma once

#include "player/options.h"

namespace player {

inline constexpr char kWindowModuleName[] = "flumox96-window.so";
inline constexpr char kWindowEntryName[] = "flumox96_play_in_window";

enum class WindowStatus : int {
  kPlayed,     // exit_code is the intro's, or kExitWindowClosed
  kNoDisplay,  // for automatic output: no window can be opened, so the terminal plays
  kFailed,     // error holds the reason, one line
};

struct WindowRun {
  WindowStatus status = WindowStatus::kFailed;
  int exit_code = kExitFailure;
  char error[512] = {};
};

using WindowEntry = void(const Options& options, WindowRun& run) noexcept;

}  // namespace player
