// The loader in a web page: the studio and the player page make one's own intro here from
// files the page has put into the module's file system, with the native player's code, so
// that the blocks, the DOS program and every message are the ones flumox96 gives for the
// same files and words. The page's script (own_loader.js) calls the functions below.
#include <emscripten.h>

#include <exception>
#include <string>

#include "loader/own_intro.h"

namespace {

// What the last call made, or why it made nothing.
loader::OwnIntro made;
std::string failure;
std::string warnings;

}  // namespace

extern "C" {

// Makes the blocks, and the DOS program remade from the program at `program_path` when one
// is given. A null text is an input not given, and so is a message row of 0. Returns 0, or
// 1 + the input (loader::Input) that the message flumox_failure() gives concerns.
EMSCRIPTEN_KEEPALIVE int flumox_make(const char* art_path, const char* message,
                                     const char* credits_path, const char* title,
                                     const char* author, const char* group, int art_row,
                                     int message_row, const char* program_path) {
  const auto text = [](const char* given) {
    return given ? std::optional<std::string>(given) : std::nullopt;
  };
  made = {};
  failure.clear();
  warnings.clear();
  try {
    std::optional<loader::DosProgram> program;
    if (program_path) program = loader::ReadDosProgram(program_path);
    const loader::OwnIntroInputs inputs{
        art_path ? art_path : "",
        text(message),
        credits_path ? credits_path : "",
        text(title),
        text(author),
        text(group),
        art_row,
        message_row ? std::optional<int>(message_row) : std::nullopt};
    made = loader::MakeOwnIntro(inputs, program ? &*program : nullptr);
  } catch (const loader::InputError& error) {
    failure = error.what();
    return 1 + static_cast<int>(error.input);
  } catch (const std::exception& error) {
    failure = error.what();
    return 1 + static_cast<int>(loader::Input::kProgram);
  }
  for (const std::string& warning : made.warnings) warnings += warning + '\n';
  return 0;
}

EMSCRIPTEN_KEEPALIVE const char* flumox_failure() {
  return failure.c_str();
}

// The warnings, one a line.
EMSCRIPTEN_KEEPALIVE const char* flumox_warnings() {
  return warnings.c_str();
}

EMSCRIPTEN_KEEPALIVE const uint8_t* flumox_blocks() {
  return made.blocks.data();
}

EMSCRIPTEN_KEEPALIVE int flumox_blocks_size() {
  return static_cast<int>(made.blocks.size());
}

EMSCRIPTEN_KEEPALIVE const uint8_t* flumox_program() {
  return made.program_file.data();
}

EMSCRIPTEN_KEEPALIVE int flumox_program_size() {
  return static_cast<int>(made.program_file.size());
}

}  // extern "C"
