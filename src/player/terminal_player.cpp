/*
 * Refuses terminal play: the call throws PlayerError whatever the options.
 */
#include "player/terminal_player.h"

#include "player/errors.h"

namespace player {

int PlayInTerminal(const Options&) { throw PlayerError("terminal play is not available yet"); }

}  // namespace player
