// The intro with another screen of art and other words, made from files and texts: its
// blocks for a player to put in place, and the DOS program that carries them. The native
// player and the page's studio both make their loaders here, so both give the same bytes and
// the same messages for the same inputs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "own_intro/dos_program.h"
#include "own_intro/errors.h"
#include "own_intro/input_facts.h"

namespace own_intro {

// What is not given stays the intro's.
struct OwnIntroInputs {
  std::string art_path;
  std::optional<std::string> message;  // UTF-8
  std::string credits_path;
  // The SAUCE text fields of a DOS program; not given, they are the art's, else the intro's.
  std::optional<std::string> title;
  std::optional<std::string> author;
  std::optional<std::string> group;
  // The row of the art shown at the top of the screen, counted from 0.
  int art_row = 0;
  // The art's width in cells, for a BIN; not given, its SAUCE record's or 80.
  std::optional<int> art_width;
  // The screen row the message runs on, 1-25; not given, it is the program's.
  std::optional<int> message_row;
};

struct OwnIntro {
  std::vector<uint8_t> blocks;
  std::vector<uint8_t> program_file;  // empty unless a program was given to remake
  // Each said once, after all the input has been read.
  std::vector<std::string> warnings;
  // The facts of the warning that the message runs over drawn cells of the art, when it is
  // one of them.
  std::optional<InputFacts> message_over_art;
};

// Reads the inputs into blocks over `program`'s own (or over the default blocks of the system
// code, which whoever calls this links, when there is no program) and remakes the program with
// them. Throws InputError for bad input, and ProgramError when the program cannot be remade.
OwnIntro MakeOwnIntro(const OwnIntroInputs& inputs, const DosProgram* program);

}  // namespace own_intro
