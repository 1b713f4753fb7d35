/*
 * Runs the SDL window player behind a C-linkage function and turns its return, or a standard
 * exception, into the status, exit code and message of the caller's WindowRun.
 */
#include "player/window/window_entry.h"

#include <cstdio>
#include <exception>
#include <type_traits>

#include "player/window/window_display.h"
#include "player/window/window_player.h"

namespace {

void Failed(player::WindowRun& run, player::WindowStatus status, const std::exception& error) {
  run.status = status;
  run.exit_code = player::kExitFailure;
  // A message of more than 511 characters is cut to fit, still zero-terminated.
  std::snprintf(run.error, sizeof run.error, "%s", error.what());
}

}  // namespace

extern "C" [[gnu::visibility("default")]] void flumox96_play_in_window(
    const player::Options& options, player::WindowRun& run) noexcept {
  using namespace player;
  // The loader casts the symbol it finds by name to WindowEntry, unchecked; a signature that
  // drifted apart stops the build here.
  static_assert(std::is_same_v<decltype(flumox96_play_in_window), WindowEntry>);
  try {
    run.exit_code = PlayInSdlWindow(options);
    run.status = WindowStatus::kPlayed;
  } catch (const NoDisplay& error) {
    Failed(run,
           options.output == Output::kAutomatic ? WindowStatus::kNoDisplay : WindowStatus::kFailed,
           error);
  } catch (const std::exception& error) {
    Failed(run, WindowStatus::kFailed, error);
  }
}
