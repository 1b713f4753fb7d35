#include "player/own_intro_job.h"

#include <cstdio>
#include <filesystem>

#include "own_intro/cp437_text.h"
#include "own_intro/dos_program.h"
#include "own_intro/own_intro.h"
#include "player/errors.h"
#include "player/output_file.h"

namespace player {

using namespace own_intro;

namespace {

// FLUMOX.COM beside the program in the build tree, or where the install puts it. A build on
// a machine with no x86 compiler has none.
std::filesystem::path BuiltProgram() {
#ifdef FLUMOX_WITHOUT_DOS_PROGRAM
  throw ProgramError(
      "--make-com needs FLUMOX.COM, and this flumox96 was built without it (no x86 compiler)");
#endif
  std::error_code failure;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failure);
  if (failure) throw ProgramError("cannot find the program's own folder: " + failure.message());
  const std::filesystem::path folder = program.parent_path();
  for (const std::filesystem::path& candidate :
       {folder / "FLUMOX.COM", folder / ".." / "share" / "flumox96" / "FLUMOX.COM"}) {
    if (std::filesystem::is_regular_file(candidate)) return candidate;
  }
  throw ProgramError("cannot find FLUMOX.COM beside " + program.string() +
                     " or in ../share/flumox96/");
}

// The warnings are printed only after all the input has been read, so that bad input still
// gets a single error line and no warnings before it.
void SayWarnings(const std::vector<std::string>& warnings) {
  for (const std::string& warning : warnings)
    std::fprintf(stderr, "flumox96: %s\n", Printable(warning).c_str());
}

}  // namespace

std::optional<int> PrepareOwnIntro(OwnIntroOptions& options) {
  const bool make_com = !options.make_com_path.empty();
  const OwnIntroInputs& inputs = options.inputs;
  if (!make_com && inputs.art_path.empty() && !inputs.message && !inputs.message_row &&
      inputs.credits_path.empty()) {
    return std::nullopt;
  }
  // What the options do not give stays the intro's: the built program's blocks for a DOS
  // program and the player's own blocks for playing, which are the same.
  std::optional<DosProgram> program;
  std::optional<OutputTarget> output_target;
  if (make_com) {
    output_target = ExamineFile(options.make_com_path);
    RefuseInputsAsOutput(options, *output_target);
    const std::string program_path = BuiltProgram().string();
    RefuseInputAsOutput(*output_target, program_path, "the intro's program");
    program = ReadDosProgram(program_path);
  }
  OwnIntro made = MakeOwnIntro(inputs, program ? &*program : nullptr);
  SayWarnings(made.warnings);
  if (!make_com) {
    options.intro_blocks = std::move(made.blocks);
    return std::nullopt;
  }
  OutputFile output(*output_target);
  output.Write({reinterpret_cast<const char*>(made.program_file.data()), made.program_file.size()});
  output.Commit();
  return 0;
}

}  // namespace player
