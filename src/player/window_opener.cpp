#include "player/window_opener.h"

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "player/display_environment.h"
#include "player/errors.h"
#include "player/window/window_entry.h"

namespace player {

namespace {

// The module stays loaded to the end: SDL's libraries leave threads and exit handlers
// behind that must not outlive their code.
WindowEntry* LoadEntry(std::string& error) {
  std::error_code failure;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failure);
  if (failure) {
    error = "cannot find the program's own folder: " + failure.message();
    return nullptr;
  }
  const std::string module =
      (program.parent_path() / FLUMOX_WINDOW_MODULE_DIR / kWindowModuleName).lexically_normal();
  void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    error = dlerror();
    return nullptr;
  }
  auto* entry = reinterpret_cast<WindowEntry*>(dlsym(handle, kWindowEntryName));
  if (entry == nullptr) error = dlerror();
  return entry;
}

WindowRun Run(WindowEntry* entry, const Options& options) {
  WindowRun run;
  entry(options, run);
  if (run.status == WindowStatus::kFailed) throw ProgramError(run.error);
  return run;
}

}  // namespace

int PlayInWindow(const Options& options) {
  std::string error;
  WindowEntry* entry = LoadEntry(error);
  if (entry == nullptr) throw ProgramError("cannot load the window player: " + error);
  return Run(entry, options).exit_code;
}

std::optional<int> PlayInWindowIfAvailable(const Options& options) {
  if (!DisplayNamed()) return std::nullopt;
  std::string error;
  WindowEntry* entry = LoadEntry(error);
  if (entry == nullptr) {
    // A display is there, so a window was to be expected: the one line says why there is
    // none before the terminal takes the screen.
    std::fprintf(stderr, "flumox96: cannot load the window player: %s; playing in the terminal\n",
                 error.c_str());
    return std::nullopt;
  }
  const WindowRun run = Run(entry, options);
  if (run.status == WindowStatus::kNoDisplay) return std::nullopt;
  return run.exit_code;
}

}  // namespace player
