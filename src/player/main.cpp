// flumox96: plays the intro on the model PC in a window or the terminal, or records it.
#include <cstdio>
#include <exception>

#include "own_intro/cp437_text.h"
#include "player/errors.h"
#include "player/options.h"
#include "player/output_file.h"
#include "player/own_intro_job.h"
#include "player/record/record.h"
#include "player/terminal/terminal_player.h"
#include "player/window_opener.h"

int main(int argc, char** argv) {
  using namespace player;
  int exit_code = 0;
  std::optional<Options> options = ParseOptions(argc, argv, exit_code);
  if (!options) return exit_code;
  try {
    // Every output is looked at before the inputs are read, and one that cannot be written
    // is refused before a window or the terminal is taken.
    std::optional<RecordingOutputs> recording;
    if (options->output == Output::kRecord) {
      recording = ExamineRecordingOutputs(*options);
    } else if (!options->trace_path.empty()) {
      RefuseInputsAsOutput(options->own_intro, ExamineFile(options->trace_path));
    }
    if (const std::optional<int> made = PrepareOwnIntro(options->own_intro)) return *made;
    switch (options->output) {
      case Output::kRecord:
        return Record(*options, *recording);
      case Output::kWindow:
        return PlayInWindow(*options);
      case Output::kTerminal:
        return PlayInTerminal(*options);
      case Output::kAutomatic:
        if (const std::optional<int> exit_code = PlayInWindowIfAvailable(*options)) {
          return *exit_code;
        }
        return PlayInTerminal(*options);
    }
  } catch (const UsageError& error) {
    std::fprintf(stderr, "flumox96: %s\n", own_intro::Printable(error.what()).c_str());
    return kExitUsage;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "flumox96: %s\n", own_intro::Printable(error.what()).c_str());
    return kExitFailure;
  }
  return kExitFailure;
}
