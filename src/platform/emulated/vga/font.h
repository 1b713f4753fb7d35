// The 8x16 code page 437 glyphs the model VGA draws text with, generated at build time
// from the console font Debian ships (console-data, default8x16.psf.gz).
#pragma once

#include <cstdint>

namespace platform::emulated {

extern const uint8_t kFont8x16[256][16];

}  // namespace platform::emulated
