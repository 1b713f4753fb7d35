/*
 * Runs the intro on an emulated machine with its key presses scheduled beforehand, passing each
 * frame to a folder and, when asked, each port access to a trace, then adds one still frame and
 * returns the program's exit code.
 */
#include "player/record.h"

#include <optional>

#include "intro/intro_sequence.h"
#include "platform/emulated/machine.h"
#include "player/png_folder.h"
#include "player/port_trace.h"

namespace player {

using namespace platform::emulated;

int Record(const Options& options) {
  PngFolder folder(options.record_path);
  std::optional<PortTrace> trace;
  if (!options.trace_path.empty()) trace.emplace(options.trace_path);

  // Declared after the folder and the trace, so it is destroyed before them: its callbacks hold
  // references to both.
  Machine machine;
  machine.ScheduleKeyPress(DotsFromSeconds(options.key_at_seconds), scan_code::kSpace);
  if (options.break_at_seconds) machine.ScheduleCtrlBreak(DotsFromSeconds(*options.break_at_seconds));
  if (trace) machine.SetPortObserver([&trace](const PortAccess& access) { trace->Add(access); });
  machine.SetFrameSink([&folder](const Frame& frame) { folder.Write(frame); });

  const int exit_code = RunProgram(machine, &intro::IntroSequence);

  // The screen as the program left it, as the last frame.
  Frame still;
  machine.RenderStill(still);
  folder.Write(still);
  if (trace) trace->Finish();
  return exit_code;
}

}  // namespace player
