// The closing credits: the credit block's four lines slide in from the left edge, one column
// a step, for as many steps as the longest line has characters.
#pragma once

namespace intro {

void CreditsRoll();

}  // namespace intro
