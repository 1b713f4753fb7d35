// The closing credits: four lines that slide in from the left edge, one column a step.
#pragma once

#include <stdint.h>

#include "platform/short_string.h"

namespace intro {

struct CreditLine {
  platform::ShortString text;
  int16_t row = 0;
};

constexpr int kCreditLineCount = 4;
constexpr int16_t kCreditLength = 47;

extern const CreditLine CreditLines[kCreditLineCount];

void CreditsRoll();

}  // namespace intro
