// The options that give the intro another screen of art and other words, or make a DOS
// program of them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "own_intro/own_intro.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace player {

struct OwnIntroOptions {
  // The art and words the options give, as the own-intro library takes them.
  own_intro::OwnIntroInputs inputs;
  std::string make_com_path;

  // The blocks the intro is to run with, made from the options above before it starts;
  // empty for the program's own.
  std::vector<uint8_t> intro_blocks;
};

// The groups --help shows these options in: those that give the intro other art and words,
// and those of making a DOS program of it.
inline constexpr const char* kOwnArtGroup = "Own art";
inline constexpr const char* kDosProgramGroup = "Make a DOS program";

// Adds the options to the command line; returns --make-com, which excludes playing.
CLI::Option* AddOwnIntroOptions(CLI::App& app, OwnIntroOptions& options);

}  // namespace player
