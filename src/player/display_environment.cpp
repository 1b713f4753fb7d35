/*
 * Reads the environment afresh on each call and keeps nothing between calls.
 */
#include "player/display_environment.h"

#include <cstdlib>

namespace player {

bool VariableSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

bool DisplayNamed() {
  return VariableSet("DISPLAY") || VariableSet("WAYLAND_DISPLAY");
}

std::string DisplaysNamed() {
  std::string names;
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    if (!VariableSet(variable)) continue;
    // The space goes only between names: with DISPLAY unset, the text starts at WAYLAND_DISPLAY.
    names += (names.empty() ? "" : " ") + std::string(variable) + "=" + std::getenv(variable);
  }
  return names;
}

}  // namespace player
