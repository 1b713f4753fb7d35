/*
 * Words a bad input's facts as one line: the kind picks the sentence, and the named values fill
 * its gaps.
 */
#include "own_intro/input_facts.h"

namespace own_intro {

// The reference points into this object or to the shared empty string. A name that was not given
// thus leaves a gap in the line instead of failing; of two equal names the first counts.
const std::string& InputFacts::Value(const std::string& name) const {
  static const std::string kNone;
  for (const auto& [given, value] : values) {
    if (given == name) return value;
  }
  return kNone;
}

std::string NativeLine(const InputFacts& facts) {
  const std::string& kind = facts.kind;
  if (kind == "not-utf8") return facts.where + ": not valid UTF-8";
  if (kind == "not-code-page-437") {
    return facts.where + ", character " + std::to_string(facts.character) + ": " +
           facts.Value("shown") + " is not a character of code page 437";
  }
  // With a count of 300 and a most of 200, "too-long" at --message gives "--message: 300
  // characters, at most 200 fit".
  if (kind == "too-long" || kind == "line-too-long") {
    return facts.where + ": " + facts.Value("count") + " characters, at most " +
           facts.Value("most") + (kind == "too-long" ? " fit" : " fit on a row");
  }
  if (kind == "too-many-lines") return facts.where + ": the credits are four lines at most";
  if (kind == "past-the-art") {
    return facts.where + ": " + facts.Value("file") + " has " + facts.Value("rows") +
           " rows, counted from 0";
  }
  if (kind == "message-over-art") {
    return "the message runs over drawn cells of the art on row " + facts.Value("row") +
           ", columns " + facts.Value("first") + "-" + facts.Value("last") +
           " (--message-row moves it)";
  }
  return facts.where + ": " + kind;
}

}  // namespace own_intro
