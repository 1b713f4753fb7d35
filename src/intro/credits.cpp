#include "intro/credits.h"

#include "assets/intro_blocks.h"
#include "intro/intro_sequence.h"
#include "platform/console.h"

namespace intro {

namespace {
constexpr uint16_t kStepWait = 30;
}  // namespace

void CreditsRoll() {
  using assets::NextCreditLine;
  const uint8_t* const first_line = assets::CreditsBlock();
  int16_t steps = 0;
  const uint8_t* line = first_line;
  for (int count = 0; count < assets::kCreditLineCount; ++count, line = NextCreditLine(line)) {
    if (assets::CreditText(line).length > steps) steps = assets::CreditText(line).length;
  }
  // The slice of step n starts n characters from the end, so each line's tail shows first
  // at the left edge and the line moves right one column a step until it stands whole.
  for (StepCounter = 1; StepCounter <= steps; ++StepCounter) {
    line = first_line;
    for (int count = 0; count < assets::kCreditLineCount; ++count, line = NextCreditLine(line)) {
      const platform::ShortString& text = assets::CreditText(line);
      platform::PlaceCursor(1, assets::CreditRow(line));
      platform::WriteTextLine(
          platform::SliceText(text, static_cast<int16_t>(text.length - StepCounter), text.length));
    }
    platform::WaitMilliseconds(kStepWait);
  }
}

}  // namespace intro
