// The one name the studio's entry (src/web/own_intro_run.cpp) takes from emscripten's header,
// so that the fuzz target builds that file natively: it marks the functions the page's script
// calls, which a native build keeps as they are.
#pragma once

#define EMSCRIPTEN_KEEPALIVE
