// A bad input told as facts: what is wrong with it (its kind), where (the place as the
// player names it, and the line and the character counted from 1), and the values that say
// how. The player prints the line NativeLine makes of them; the page, which has no command
// line, says the same facts in the words of its own form.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "own_intro/errors.h"

namespace own_intro {

struct InputFacts {
  // One of "not-utf8", "not-code-page-437", "too-long", "line-too-long", "too-many-lines",
  // "past-the-art", and "message-over-art" for a warning.
  std::string kind;
  // The place as the player's line begins: "--message", "credits.txt:5", "--art-row 30".
  std::string where;
  int line = 0;       // of a file, or 0
  int character = 0;  // of the text or the line, or 0
  // Named values, each as the line shows it: "count" and "most", "shown" (a character),
  // "row", "rows" and "file", "first" and "last" (columns).
  std::vector<std::pair<std::string, std::string>> values;

  const std::string& Value(const std::string& name) const;
};

// The player's line for the facts.
std::string NativeLine(const InputFacts& facts);

// A bad input whose facts are known; its message is their native line.
struct FactualError : UsageError {
  explicit FactualError(InputFacts facts)
      : UsageError(NativeLine(facts)), facts(std::move(facts)) {}
  InputFacts facts;
};

// A bad input: the one-line message the player prints, the input it concerns and, where they
// are known, the facts the line tells.
struct InputError : UsageError {
  InputError(Input input, const std::string& message,
             std::optional<InputFacts> facts = std::nullopt)
      : UsageError(message), input(input), facts(std::move(facts)) {}
  Input input;
  std::optional<InputFacts> facts;
};

}  // namespace own_intro
