// Records the intro: it runs flat out in virtual time, and its frames are written as they
// complete.
#pragma once

#include <optional>
#include <string>

#include "player/options.h"
#include "player/output_file.h"

namespace player {

// A GIF holds exactly the rates whose frames last whole hundredths of a second, and at most
// 50, as browsers stretch delays under 2 hundredths.
constexpr double kHighestGifRate = 50;
// Whether the recording at `path` is a GIF, which takes rates up to kHighestGifRate only.
bool RecordsGif(const std::string& path);

// A recording's outputs, looked at before anything runs.
struct RecordingOutputs {
  OutputTarget recording;
  std::optional<OutputTarget> trace;
};
// Throws UsageError when the recording's path names no format, an output cannot be written,
// the two are one file, or one would replace an input.
RecordingOutputs ExamineRecordingOutputs(const Options& options);

// Returns the intro's exit code; throws UsageError or ProgramError.
int Record(const Options& options, const RecordingOutputs& outputs);

}  // namespace player
