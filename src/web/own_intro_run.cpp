// The functions the page's script calls, made with the own-intro library (own_intro_run.h).
#include "web/own_intro_run.h"

#include <emscripten.h>

#include <exception>
#include <optional>
#include <string>

#include "intro/intro_sequence.h"
#include "own_intro/intro_blocks_in_place.h"
#include "own_intro/own_intro.h"
#include "platform/emulated/machine/machine.h"
#include "presentation/gif_encoder.h"

namespace {

// What the last call made, or why it made nothing.
own_intro::OwnIntro made;
// Both flumox_make and flumox_gif clear this first and set it on failure, so it tells of whichever
// of the two ran last.
std::string failure;
std::string failure_facts;
std::string warnings;
std::string warning_facts;

// A JSON string of the text, which is UTF-8.
std::string JsonString(const std::string& text) {
  std::string json = "\"";
  for (const char c : text) {
    // JSON ends a string at a bare quote and reads a backslash as an escape, so each gets a
    // backslash before it.
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      constexpr char kHex[] = "0123456789abcdef";
      json += "\\u00";
      json += kHex[c >> 4];
      json += kHex[c & 0xF];
    } else {
      json += c;
    }
  }
  return json + "\"";
}

// Builds one JSON object. The entries of "values" are all written as strings, while "line" and
// "character" are bare numbers.
std::string Json(const own_intro::InputFacts& facts) {
  std::string values;
  for (const auto& [name, value] : facts.values) {
    values += (values.empty() ? "" : ",") + JsonString(name) + ":" + JsonString(value);
  }
  return "{\"kind\":" + JsonString(facts.kind) + ",\"line\":" + std::to_string(facts.line) +
         ",\"character\":" + std::to_string(facts.character) + ",\"values\":{" + values + "}}";
}

// The GIF made last, whole.
class GifBytes : public presentation::GifEncoder::Output {
 public:
  bool Write(std::string_view bytes) override {
    bytes_.append(bytes);
    return true;
  }
  std::string bytes_;
};
// Kept outside flumox_gif so that the bytes are still there when the page fetches them after the
// call.
GifBytes gif;

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE int flumox_make(const char* art_path, const char* message,
                                     const char* credits_path, const char* title,
                                     const char* author, const char* group, int art_row,
                                     int art_width, int message_row, const char* program_path) {
  // Keeps a null apart from an empty text: null becomes no value, "" a value that is empty. The
  // two paths below turn null into "" instead.
  const auto text = [](const char* given) {
    return given ? std::optional<std::string>(given) : std::nullopt;
  };
  // Emptied before anything can throw, so a failed call leaves no result or message of an earlier
  // one behind.
  made = {};
  failure.clear();
  failure_facts.clear();
  warnings.clear();
  warning_facts.clear();
  try {
    std::optional<own_intro::DosProgram> program;
    if (program_path) program = own_intro::ReadDosProgram(program_path);
    const own_intro::OwnIntroInputs inputs{
        art_path ? art_path : "",
        text(message),
        credits_path ? credits_path : "",
        text(title),
        text(author),
        text(group),
        art_row,
        art_width ? std::optional<int>(art_width) : std::nullopt,
        message_row ? std::optional<int>(message_row) : std::nullopt};
    made = own_intro::MakeOwnIntro(inputs, program ? &*program : nullptr);
  } catch (const own_intro::InputError& error) {
    failure = error.what();
    if (error.facts) failure_facts = Json(*error.facts);
    // The 1 added keeps 0 free to mean success, even for the input whose enum value is 0.
    return 1 + static_cast<int>(error.input);
  } catch (const std::exception& error) {
    failure = error.what();
    // An exception that names no input is put down to the program, and its facts stay empty.
    return 1 + static_cast<int>(own_intro::Input::kProgram);
  }
  warning_facts = "[";
  for (const std::string& warning : made.warnings) {
    warnings += warning + '\n';
    // A warning is plain text without facts, so the one about the message over the art is
    // recognised by comparing it with the line its facts produce.
    const bool known =
        made.message_over_art && warning == own_intro::NativeLine(*made.message_over_art);
    // A size above 1 means an entry already follows the bracket. Two warnings of which only the
    // second is known give [null,{...}], in step with the lines of `warnings`.
    warning_facts += (warning_facts.size() > 1 ? "," : "") +
                     (known ? Json(*made.message_over_art) : std::string("null"));
  }
  warning_facts += "]";
  return 0;
}

EMSCRIPTEN_KEEPALIVE const char* flumox_failure() {
  return failure.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* flumox_failure_facts() {
  return failure_facts.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* flumox_warnings() {
  return warnings.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* flumox_warning_facts() {
  return warning_facts.c_str();
}

EMSCRIPTEN_KEEPALIVE const uint8_t* flumox_blocks() {
  return made.blocks.data();
}

EMSCRIPTEN_KEEPALIVE int flumox_blocks_size() {
  return static_cast<int>(made.blocks.size());
}

EMSCRIPTEN_KEEPALIVE int flumox_gif(double key_at) {
  using namespace platform::emulated;
  gif.bytes_.clear();
  failure.clear();
  const std::optional<DotClock> key_dots = DotsFromSeconds(key_at);
  if (!key_dots) {
    failure = "the key's moment is not one the clock holds";
    return 0;
  }
  try {
    // Declared before the machine, whose frame sink holds a reference to it, so it is destroyed
    // after the machine.
    presentation::GifEncoder encoder(gif, presentation::GifEncoder::kRate);
    Machine machine(LenientOptions());
    machine.ScheduleKeyPress(*key_dots, scan_code::kSpace);
    machine.SetFrameSink([&encoder](Frame& frame) { encoder.Add(frame); });
    {
      // The inner braces limit the life of `blocks` to the run, and end it on an exception too.
      const own_intro::IntroBlocksInPlace blocks(made.blocks);
      RunProgram(machine, &intro::IntroSequence);
    }
    // The last frame is the screen as the program left it.
    Frame still;
    machine.RenderStill(still);
    encoder.Add(still);
    encoder.Finish();
  } catch (const std::exception& error) {
    // Drops the frames already encoded, so that no partial GIF is left to fetch.
    gif.bytes_.clear();
    failure = error.what();
    return 0;
  }
  return static_cast<int>(gif.bytes_.size());
}

// Holds until the next flumox_gif, whose return value is the length to read.
EMSCRIPTEN_KEEPALIVE const char* flumox_gif_bytes() {
  return gif.bytes_.data();
}

EMSCRIPTEN_KEEPALIVE const uint8_t* flumox_program() {
  return made.program_file.data();
}

EMSCRIPTEN_KEEPALIVE int flumox_program_size() {
  return static_cast<int>(made.program_file.size());
}

}  // extern "C"
