// The logo screen: a 6-byte header (width 80, height 25, cell bytes 4000, each 16-bit
// little-endian) and the 2000 text cells, character then attribute, row by row.
#pragma once

#include <stdint.h>

namespace assets {

extern const uint8_t LogoImage[6 + 4000];

}  // namespace assets
