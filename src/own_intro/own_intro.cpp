/*
 * Builds the blocks of one's own intro, and the DOS program with them when one is given. The
 * blocks of that program, or else the built-in ones, are decoded as a starting point; each input
 * given replaces its part, and the result is encoded again. Bad input met in a step is rethrown as
 * an InputError naming the input concerned, so that a form can show it beside the right field. The
 * SAUCE fields come last and matter only for the program file.
 */
#include "own_intro/own_intro.h"

#include <cctype>

#include "own_intro/art_file.h"
#include "own_intro/cp437_text.h"
#include "own_intro/intro_data.h"

namespace own_intro {

namespace {

// Runs one step of reading the inputs, so that its bad input is told as that input's.
template <typename Step>
auto ForInput(Input input, Step step) -> decltype(step()) {
  // The handlers go from the most derived type to the base. An InputError passes unchanged and
  // keeps the input it names; a FactualError must be caught before UsageError, its base, or its
  // facts would be lost. A ProgramError is not caught and goes through as it is.
  try {
    return step();
  } catch (const InputError&) {
    throw;
  } catch (const FactualError& error) {
    throw InputError(input, error.what(), error.facts);
  } catch (const UsageError& error) {
    throw InputError(input, error.what());
  }
}

// Chooses a text field of the SAUCE record: the input's value if one is given, else the
// value in the art's own record, else the program's.
// The player's option that gives the input, as messages name it.
std::string OptionFor(Input input) {
  return "--" + std::string(InputName(input));
}

std::string SauceField(const std::optional<std::string>& given, const std::string& name,
                       size_t width, const std::string* from_art, const std::string& program) {
  // A given value wins even when it is empty, which blanks the field, whereas an empty field in
  // the art's record falls through to the program's. The width is compared with the encoded text,
  // one byte for each character.
  if (given) {
    const std::string text = EncodeCodePage437(*given, name);
    if (text.size() > width) {
      throw FactualError(
          {.kind = "too-long",
           .where = name,
           .values = {{"count", std::to_string(text.size())}, {"most", std::to_string(width)}}});
    }
    return text;
  }
  if (from_art != nullptr && !from_art->empty()) return *from_art;
  return program;
}

// Tests the form alone, eight digits; "20241399" passes.
bool IsDate(const std::string& text) {
  if (text.size() != 8) return false;
  for (const char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// The columns the scroller writes, counted from 1.
constexpr int kMessageFirstColumn = 8;
constexpr int kMessageLastColumn = 73;

bool MessageCoversArt(const IntroData& data) {
  const int row = data.message_row - 1;
  // The constants count from 1 and the cells from 0, so this visits indexes 7 to 72, the 66
  // columns from 8 to 73.
  for (int column = kMessageFirstColumn - 1; column < kMessageLastColumn; ++column) {
    if (Drawn(data.logo[row * kColumns + column], data.ice_colours)) return true;
  }
  return false;
}

}  // namespace

OwnIntro MakeOwnIntro(const OwnIntroInputs& inputs, const DosProgram* program) {
  IntroData data = DecodeBlocks(program ? program->blocks.data() : assets::kDefaultIntroBlocks);
  OwnIntro made;
  std::optional<Sauce> art_sauce;
  if (!inputs.art_path.empty()) {
    if (inputs.art_width && (*inputs.art_width < 1 || *inputs.art_width > kWidestArt)) {
      // Said as the player's own option check says it.
      throw InputError(Input::kArtWidth,
                       OptionFor(Input::kArtWidth) + ": \"" + std::to_string(*inputs.art_width) +
                           "\" is not a width of art from 1 to " + std::to_string(kWidestArt));
    }
    // The 0 stands for no width given; it cannot be mistaken for a given one, as those start at 1.
    Art art = ForInput(Input::kArt, [&] {
      return ReadArtFile(inputs.art_path, inputs.art_row, inputs.art_width.value_or(0));
    });
    // Screen, colour mode, font and palette are taken over together, because the attributes may
    // have been remade for the art's own palette.
    data.logo = art.screen;
    data.ice_colours = art.ice_colours;
    data.font = std::move(art.font);
    data.palette = std::move(art.palette);
    art_sauce = std::move(art.sauce);
    made.warnings = std::move(art.warnings);
  }
  if (inputs.message) {
    data.message = ForInput(Input::kMessage, [&] { return MessageFromText(*inputs.message); });
  }
  if (!inputs.credits_path.empty()) {
    data.credits = ForInput(Input::kCredits, [&] { return ReadCredits(inputs.credits_path); });
  }
  // The range must hold before MessageCoversArt uses the row to index the logo's cells.
  if (inputs.message_row) {
    if (*inputs.message_row < 1 || *inputs.message_row > kRows) {
      throw InputError(Input::kMessageRow, OptionFor(Input::kMessageRow) + ": " +
                                               std::to_string(*inputs.message_row) +
                                               " is not a row of the screen, 1-25");
    }
    data.message_row = *inputs.message_row;
  }
  // Comes after both the art and the row are settled, as either can change the answer. An overlap
  // is a warning, and the blocks are made all the same.
  if (MessageCoversArt(data)) {
    made.message_over_art = InputFacts{.kind = "message-over-art",
                                       .where = "",
                                       .values = {{"row", std::to_string(data.message_row)},
                                                  {"first", std::to_string(kMessageFirstColumn)},
                                                  {"last", std::to_string(kMessageLastColumn)}}};
    made.warnings.push_back(NativeLine(*made.message_over_art));
  }
  made.blocks = EncodeBlocks(data);
  // Without a program there is no record to fill, so the title, author and group are not looked
  // at.
  if (program == nullptr) return made;

  Sauce sauce = program->sauce;
  // The member pointer picks the same field from the art's record and from the program's, so one
  // lambda serves all three fields.
  const auto field = [&](Input input, const std::optional<std::string>& given, size_t width,
                         const std::string Sauce::*member) {
    return ForInput(input, [&] {
      return SauceField(given, OptionFor(input), width, art_sauce ? &(*art_sauce.*member) : nullptr,
                        program->sauce.*member);
    });
  };
  sauce.title = field(Input::kTitle, inputs.title, kSauceTitleWidth, &Sauce::title);
  sauce.author = field(Input::kAuthor, inputs.author, kSauceAuthorWidth, &Sauce::author);
  sauce.group = field(Input::kGroup, inputs.group, kSauceGroupWidth, &Sauce::group);
  // A date in another form leaves the program's date in place.
  if (art_sauce && IsDate(art_sauce->date)) sauce.date = art_sauce->date;
  // Blocks too large for the program's room are reported against the program input, even if long
  // credits or an art's font made them so.
  made.program_file =
      ForInput(Input::kProgram, [&] { return RemadeDosProgram(*program, made.blocks, sauce); });
  return made;
}

}  // namespace own_intro
