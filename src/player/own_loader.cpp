#include "player/own_loader.h"

#include <cctype>
#include <cstdio>
#include <filesystem>

#include "loader/art_file.h"
#include "loader/cp437_text.h"
#include "loader/dos_program.h"
#include "loader/intro_data.h"
#include "loader/read_file.h"
#include "player/errors.h"
#include "player/output_file.h"

namespace player {

using namespace loader;

namespace {

// A COM file is one segment of 64 KiB at most.
constexpr size_t kLargestProgram = 1 << 16;

// FLUMOX.COM beside the program in the build tree, or where the install puts it.
std::filesystem::path BuiltProgram() {
  std::error_code failure;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failure);
  if (failure) throw PlayerError("cannot find the program's own folder: " + failure.message());
  const std::filesystem::path folder = program.parent_path();
  for (const std::filesystem::path& candidate :
       {folder / "FLUMOX.COM", folder / ".." / "share" / "flumox96" / "FLUMOX.COM"}) {
    if (std::filesystem::is_regular_file(candidate)) return candidate;
  }
  throw PlayerError("cannot find FLUMOX.COM beside " + program.string() +
                    " or in ../share/flumox96/");
}

// Chooses a text field of the SAUCE record: the option's value if one is given, else the
// value in the art's own record, else the intro's.
std::string SauceField(const std::optional<std::string>& option, const char* name, size_t width,
                       const std::string* from_art, const std::string& intro) {
  if (option) {
    const std::string text = EncodeCodePage437(*option, name);
    if (text.size() > width) {
      throw UsageError(std::string(name) + ": " + std::to_string(text.size()) +
                       " characters, at most " + std::to_string(width) + " fit");
    }
    return text;
  }
  if (from_art != nullptr && !from_art->empty()) return *from_art;
  return intro;
}

bool IsDate(const std::string& text) {
  if (text.size() != 8) return false;
  for (const char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// The warnings are printed only after all the input has been read, so that bad input still
// gets a single error line and no warnings before it.
void SayWarnings(const std::vector<std::string>& warnings) {
  for (const std::string& warning : warnings)
    std::fprintf(stderr, "flumox96: %s\n", warning.c_str());
}

}  // namespace

std::optional<int> PrepareOwnLoader(LoaderOptions& options) {
  const bool make_com = !options.make_com_path.empty();
  if (!make_com && options.art_path.empty() && !options.message && options.credits_path.empty()) {
    return std::nullopt;
  }
  // What the options do not give stays the intro's: the built program's blocks for a DOS
  // program and the player's own blocks for playing, which are the same.
  std::vector<uint8_t> program_file;
  std::optional<DosProgram> program;
  std::optional<OutputTarget> output_target;
  if (make_com) {
    output_target = ExamineFile(options.make_com_path);
    const std::string program_path = BuiltProgram().string();
    program_file = ReadFileBytes(program_path, kLargestProgram);
    program = SplitDosProgram(program_file, program_path);
  }
  IntroData data = DecodeBlocks(program ? program->blocks.data() : assets::DefaultIntroBlocks);

  std::optional<Sauce> art_sauce;
  std::vector<std::string> warnings;
  if (!options.art_path.empty()) {
    Art art = ReadArtFile(options.art_path);
    data.logo = art.screen;
    data.ice_colours = art.ice_colours;
    art_sauce = std::move(art.sauce);
    warnings = std::move(art.warnings);
  }
  if (options.message) data.message = MessageFromText(*options.message);
  if (!options.credits_path.empty()) data.credits = ReadCredits(options.credits_path);
  std::vector<uint8_t> blocks = EncodeBlocks(data);

  if (!make_com) {
    SayWarnings(warnings);
    options.intro_blocks = std::move(blocks);
    return std::nullopt;
  }
  Sauce sauce = program->sauce;
  sauce.title = SauceField(options.title, "--title", kSauceTitleWidth,
                           art_sauce ? &art_sauce->title : nullptr, program->sauce.title);
  sauce.author = SauceField(options.author, "--author", kSauceAuthorWidth,
                            art_sauce ? &art_sauce->author : nullptr, program->sauce.author);
  sauce.group = SauceField(options.group, "--group", kSauceGroupWidth,
                           art_sauce ? &art_sauce->group : nullptr, program->sauce.group);
  if (art_sauce && IsDate(art_sauce->date)) sauce.date = art_sauce->date;
  const std::vector<uint8_t> file = RemadeDosProgram(*program, blocks, sauce);
  SayWarnings(warnings);

  OutputFile output(*output_target);
  output.Write({reinterpret_cast<const char*>(file.data()), file.size()});
  output.Commit();
  return 0;
}

}  // namespace player
