#include "loader/own_intro.h"

#include <cctype>

#include "loader/art_file.h"
#include "loader/cp437_text.h"
#include "loader/intro_data.h"

namespace loader {

namespace {

// Runs one step of reading the inputs, so that its bad input is told as that input's.
template <typename Step>
auto ForInput(Input input, Step step) -> decltype(step()) {
  try {
    return step();
  } catch (const InputError&) {
    // InputError derives from UsageError, so this handler must stay first; otherwise an error
    // already tagged would be tagged again with this step's input.
    throw;
  } catch (const UsageError& error) {
    throw InputError(input, error.what());
  }
}

// Chooses a text field of the SAUCE record: the input's value if one is given, else the
// value in the art's own record, else the program's.
std::string SauceField(const std::optional<std::string>& given, const char* name, size_t width,
                       const std::string* from_art, const std::string& program) {
  // A given text wins even when it is empty, which clears the field, while an empty field in the
  // art's record falls through to the program's.
  if (given) {
    const std::string text = EncodeCodePage437(*given, name);
    // The width is compared after encoding, because a letter such as é takes two bytes in UTF-8
    // but one in code page 437.
    if (text.size() > width) {
      throw UsageError(std::string(name) + ": " + std::to_string(text.size()) +
                       " characters, at most " + std::to_string(width) + " fit");
    }
    return text;
  }
  if (from_art != nullptr && !from_art->empty()) return *from_art;
  return program;
}

// Checks the form only, eight digits, not whether the month and day exist.
bool IsDate(const std::string& text) {
  if (text.size() != 8) return false;
  for (const char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

}  // namespace

OwnIntro MakeOwnIntro(const OwnIntroInputs& inputs, const DosProgram* program) {
  IntroData data = DecodeBlocks(program ? program->blocks.data() : assets::DefaultIntroBlocks);
  OwnIntro made;
  std::optional<Sauce> art_sauce;
  if (!inputs.art_path.empty()) {
    Art art = ForInput(Input::kArt, [&] {
      Art read = ReadArtFile(inputs.art_path, inputs.art_row);
      // The intro's blocks have no room for a font or colours yet, and art shown in others
      // than its own is not what was drawn.
      if (read.font) {
        throw UsageError(inputs.art_path + ": the art has its own font; the intro shows the VGA's");
      }
      if (read.palette) {
        throw UsageError(inputs.art_path +
                         ": the art has its own palette; the intro shows the VGA's colours");
      }
      return read;
    });
    data.logo = art.screen;
    data.ice_colours = art.ice_colours;
    art_sauce = std::move(art.sauce);
    made.warnings = std::move(art.warnings);
  }
  if (inputs.message) {
    data.message = ForInput(Input::kMessage, [&] { return MessageFromText(*inputs.message); });
  }
  if (!inputs.credits_path.empty()) {
    data.credits = ForInput(Input::kCredits, [&] { return ReadCredits(inputs.credits_path); });
  }
  made.blocks = EncodeBlocks(data);
  if (program == nullptr) return made;

  Sauce sauce = program->sauce;
  const auto field = [&](Input input, const std::optional<std::string>& given, const char* name,
                         size_t width, const std::string Sauce::*member) {
    return ForInput(input, [&] {
      return SauceField(given, name, width, art_sauce ? &(*art_sauce.*member) : nullptr,
                        program->sauce.*member);
    });
  };
  sauce.title = field(Input::kTitle, inputs.title, "--title", kSauceTitleWidth, &Sauce::title);
  sauce.author =
      field(Input::kAuthor, inputs.author, "--author", kSauceAuthorWidth, &Sauce::author);
  sauce.group = field(Input::kGroup, inputs.group, "--group", kSauceGroupWidth, &Sauce::group);
  if (art_sauce && IsDate(art_sauce->date)) sauce.date = art_sauce->date;
  made.program_file =
      ForInput(Input::kProgram, [&] { return RemadeDosProgram(*program, made.blocks, sauce); });
  return made;
}

}  // namespace loader
