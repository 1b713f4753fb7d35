// The displays the environment names for a window: X through DISPLAY, Wayland through
// WAYLAND_DISPLAY.
#pragma once

#include <string>

namespace player {

// Returns true when the variable is set and not empty.
bool VariableSet(const char* variable);
bool DisplayNamed();
// Returns the displays named, as "DISPLAY=:0 WAYLAND_DISPLAY=wayland-0", for messages.
std::string DisplaysNamed();

}  // namespace player
