/*
 * Binds the command line's options for the intro's art, words and DOS program to the fields of one
 * OwnIntroOptions. The fields are filled when the app parses, after this code has returned, so the
 * options object must outlive the parse. Only the form of a value is checked here; PrepareOwnIntro
 * then works from the filled fields.
 */
#include "player/own_intro_options.h"

#include <CLI/CLI.hpp>

#include "own_intro/art_file.h"
#include "own_intro/sauce.h"
#include "player/option_checks.h"

namespace player {

using namespace own_intro;

CLI::Option* AddOwnIntroOptions(CLI::App& app, OwnIntroOptions& options) {
  // Kept in a variable because --art-row and --art-width need it: either one without --art is a
  // usage error.
  auto* art = app.add_option("--art", options.inputs.art_path,
                             "Another screen of art instead of the logo: " + ArtFormatsText() +
                                 ", with or without SAUCE; 80 columns and 25 rows of it are shown")
                  ->type_name("FILE")
                  ->check(NonEmptyPath())
                  ->group(kOwnArtGroup);
  // Rows count from 0, so the largest allowed is one less than kLargestCanvas.
  app.add_option("--art-row", options.inputs.art_row,
                 "The row of the art shown at the top, counted from 0 (default 0), for art "
                 "taller than the screen")
      ->type_name("N")
      ->transform(WholeNumber("a row of the art", 0, static_cast<int>(kLargestCanvas) - 1))
      ->needs(art)
      ->group(kOwnArtGroup);
  app.add_option("--art-width", options.inputs.art_width,
                 "The width of a BIN in cells, whatever its SAUCE record says (without either: "
                 "80)")
      ->type_name("N")
      ->transform(WholeNumber("a width of art", 1, kWidestArt))
      ->needs(art)
      ->group(kOwnArtGroup);
  app.add_option("--message", options.inputs.message,
                 "The scroller's message instead of the default")
      ->type_name("TEXT")
      ->group(kOwnArtGroup);
  // Counted from 1, unlike --art-row, so kRows itself is allowed. It does not need --message:
  // PrepareOwnIntro makes new blocks for a row alone.
  app.add_option("--message-row", options.inputs.message_row,
                 "The screen row the message runs on, columns 8-73 (1-25, default 20)")
      ->type_name("N")
      ->transform(WholeNumber("a row of the screen", 1, kRows))
      ->group(kOwnArtGroup);
  app.add_option("--credits", options.inputs.credits_path,
                 "The credits instead of the default: up to four lines of text")
      ->type_name("FILE")
      ->check(NonEmptyPath())
      ->group(kOwnArtGroup);
  // PrepareOwnIntro takes an empty path to mean that no DOS program is asked for, hence the check.
  auto* make_com = app.add_option("--make-com", options.make_com_path,
                                  "Write a DOS program of the intro with that art and those words "
                                  "instead of playing")
                       ->type_name("OUT.COM")
                       ->check(NonEmptyPath())
                       ->group(kDosProgramGroup);
  // The tuples hold pointers, so each option is bound to the field in options and not to a copy
  // that ends with the loop.
  for (auto [name, field, width] : {std::tuple{"--title", &options.inputs.title, kSauceTitleWidth},
                                    {"--author", &options.inputs.author, kSauceAuthorWidth},
                                    {"--group", &options.inputs.group, kSauceGroupWidth}}) {
    // Adding 2 skips the dashes: "--title" reads "title" in the help.
    app.add_option(name, *field,
                   "The program's SAUCE " + std::string(name + 2) + " (up to " +
                       std::to_string(width) + " characters; default: the art's, else the intro's)")
        ->type_name("TEXT")
        ->needs(make_com)
        ->group(kDosProgramGroup);
  }
  return make_com;
}

}  // namespace player
