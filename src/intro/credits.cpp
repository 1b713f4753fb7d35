#include "intro/credits.h"

#include "intro/intro_sequence.h"
#include "platform/console.h"

namespace intro {

using platform::MakeShortString;

namespace {
constexpr uint16_t kStepWait = 30;
}  // namespace

constexpr CreditLine kCreditLines[kCreditLineCount] = {
    {MakeShortString("CoDeD By: ZeNoBiTrOnIkA [Flumox.Quibnarf.KrY]  "), 1},
    {MakeShortString("InTeRnEt: zenob@flumox96.example or #QuibNarf  "), 2},
    {MakeShortString("Loader Coded Entirely in Textmode - 100% ASM   "), 4},
    {MakeShortString("Greetz: Team #wombly / Glimvex / GrulPavix     "), 5},
};
static_assert(kCreditLines[0].text.length == kCreditLength &&
              kCreditLines[1].text.length == kCreditLength &&
              kCreditLines[2].text.length == kCreditLength &&
              kCreditLines[3].text.length == kCreditLength);
const CreditLine CreditLines[kCreditLineCount] = {kCreditLines[0], kCreditLines[1], kCreditLines[2],
                                                  kCreditLines[3]};

void CreditsRoll() {
  // The slice of step n starts n characters from the end, so each line's tail shows first
  // at the left edge and the line moves right one column a step.
  for (StepCounter = 1; StepCounter <= kCreditLength; ++StepCounter) {
    for (const CreditLine& line : CreditLines) {
      platform::PlaceCursor(1, line.row);
      platform::WriteTextLine(platform::SliceText(
          line.text, static_cast<int16_t>(kCreditLength - StepCounter), kCreditLength));
    }
    platform::WaitMilliseconds(kStepWait);
  }
}

}  // namespace intro
