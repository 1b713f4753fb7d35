// The failures of reading art and words and of writing programs: each ends the program with
// one line on standard error.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace own_intro {

// Thrown for bad input on the command line (exit code 2).
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The inputs, so that a form can show a problem beside the field it concerns.
enum class Input {
  kArt,
  kMessage,
  kCredits,
  kTitle,
  kAuthor,
  kGroup,
  kProgram,
  kMessageRow,
  kArtWidth,
  kArtRow
};

// An input's name: the player's option that gives it is "--" and the name, and the page's
// list of inputs (own_intro.js) holds the names in the order of Input. The program is the DOS
// program remade.
constexpr std::string_view InputName(Input input) {
  switch (input) {
    case Input::kArt:
      return "art";
    case Input::kMessage:
      return "message";
    case Input::kCredits:
      return "credits";
    case Input::kTitle:
      return "title";
    case Input::kAuthor:
      return "author";
    case Input::kGroup:
      return "group";
    case Input::kProgram:
      return "program";
    case Input::kMessageRow:
      return "message-row";
    case Input::kArtWidth:
      return "art-width";
    case Input::kArtRow:
      return "art-row";
  }
  return "";
}

// Thrown for anything else that stops the player (exit code 1).
struct ProgramError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace own_intro
