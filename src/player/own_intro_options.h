// The options that give the intro another screen of art and other words, or make a DOS
// program of them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace player {

struct OwnIntroOptions {
  std::string art_path;
  int art_row = 0;               // the first row of the art shown, counted from 0
  std::optional<int> art_width;  // the width of a BIN in cells
  std::optional<std::string> message;
  std::optional<int> message_row;
  std::string credits_path;
  std::string make_com_path;
  std::optional<std::string> title;
  std::optional<std::string> author;
  std::optional<std::string> group;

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
