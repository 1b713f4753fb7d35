#include "player/option_checks.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>

#include "platform/emulated/machine/clock.h"
#include "presentation/frame_resampler.h"

namespace player {

namespace {

// Returns the number the whole text writes, or NaN when it writes none.
double NumberIn(const std::string& text) {
  double number = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, number);
  return error == std::errc() && stop == end ? number : std::nan("");
}

// Writes `number` as the shortest decimal that reads back as it.
std::string ShortestDecimal(double number) {
  char text[32];
  const auto [end, error] = std::to_chars(text, text + sizeof text, number);
  return error == std::errc() ? std::string(text, end) : std::string();
}

// A refusal that quotes the value as given; the messages are printed as the user can read
// them, whatever the text holds.
std::string Refusal(const std::string& text, const std::string& takes) {
  return "\"" + text + "\" is not " + takes;
}

}  // namespace

const CLI::Validator& NonEmptyPath() {
  static const CLI::Validator kValidator(
      [](const std::string& text) -> std::string {
        return text.empty() ? "the path is empty" : "";
      },
      "");
  return kValidator;
}

CLI::Validator WholeNumber(const std::string& what, int lowest, int highest) {
  return CLI::Validator(
      [=](std::string& text) -> std::string {
        long long number = 0;
        const char* end = text.data() + text.size();
        const auto [stop, error] = std::from_chars(text.data(), end, number);
        const bool digits = !text.empty() && text.front() != '-';
        if (digits && error == std::errc() && stop == end && number >= lowest &&
            number <= highest) {
          // The parser would read a leading 0 as the mark of an octal number (010 as 8):
          // it is given the number as the check read it, in decimal.
          text = std::to_string(number);
          return "";
        }
        return Refusal(text,
                       what + " from " + std::to_string(lowest) + " to " + std::to_string(highest));
      },
      "");
}

const CLI::Validator& Seconds() {
  // "nan" and "inf" read as numbers, and are refused as out of range.
  using platform::emulated::kLongestSeconds;
  static const CLI::Validator kValidator(
      [](const std::string& text) -> std::string {
        const double seconds = NumberIn(text);
        if (seconds >= 0 && seconds <= kLongestSeconds) return "";
        return Refusal(text, "a time from 0 to " +
                                 std::to_string(static_cast<int64_t>(kLongestSeconds)) +
                                 " seconds");
      },
      "");
  return kValidator;
}

const CLI::Validator& FrameRate() {
  static const CLI::Validator kValidator(
      [](const std::string& text) -> std::string {
        const double rate = NumberIn(text);
        if (rate >= presentation::kLowestResampledRate &&
            rate <= presentation::kHighestResampledRate)
          return "";
        return Refusal(
            text, "a frame rate from " + ShortestDecimal(presentation::kLowestResampledRate) +
                      " to " + ShortestDecimal(presentation::kHighestResampledRate) + " a second");
      },
      "");
  return kValidator;
}

std::string RateRefusal(const std::string& text, const std::string& output, double highest) {
  return Refusal(text, "a frame rate " + output + " shows, from " +
                           ShortestDecimal(presentation::kLowestResampledRate) + " to " +
                           ShortestDecimal(highest) + " a second");
}

}  // namespace player
