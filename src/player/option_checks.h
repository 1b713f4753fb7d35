// The checks of the values on the command line, made on the text as given before it is
// converted. Each refusal names the value as given and what the option takes, in the words
// of the player's own help; the parser puts the option's name before it:
//   --scale: "0" is not a window size from 1 to 8
#pragma once

#include <string>

namespace CLI {
class Validator;
}  // namespace CLI

namespace player {

// Refuses an empty path, which would count as the option not given.
const CLI::Validator& NonEmptyPath();
// A whole number from `lowest` to `highest`, written in decimal digits alone; `what` names
// what it counts ("a row of the screen"). It hands the parser the number as it read it, so it
// is given with transform(), which may change the text, not check().
CLI::Validator WholeNumber(const std::string& what, int lowest, int highest);
// A time in seconds the model PC's clock holds: a finite number from 0 to its bound.
const CLI::Validator& Seconds();
// A rate the resampler takes, in frames a second.
const CLI::Validator& FrameRate();
// The refusal of a rate for an output that takes rates up to `highest` only; `output` names
// it ("a GIF").
std::string RateRefusal(const std::string& text, const std::string& output, double highest);

}  // namespace player
