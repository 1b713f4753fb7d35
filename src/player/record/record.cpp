#include "player/record/record.h"

#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "own_intro/cp437_text.h"
#include "own_intro/file_name.h"
#include "platform/emulated/machine/machine.h"
#include "player/errors.h"
#include "player/intro_machine.h"
#include "player/record/gif_recorder.h"
#include "player/record/png_folder.h"
#include "player/record/recording_files.h"
#include "player/record/resampling_recorder.h"
#include "player/record/video_recorder.h"

namespace player {

namespace {

using namespace platform::emulated;

// A path ending in a slash, or an existing folder, takes the frames as PNG files.
bool IsFolder(const std::string& path) {
  struct stat status {};
  return path.ends_with('/') || (stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode));
}

// Shows how far the recording has got, in virtual time, on the terminal's last line: the path
// and a mark for each second recorded, within the terminal's width so that the line never
// wraps.
class Progress {
 public:
  // A line end or an escape in the path would break the line or recolour the terminal, so
  // the path is shown as messages show it.
  explicit Progress(const std::string& path)
      : path_(own_intro::Printable(path)), shown_(isatty(STDERR_FILENO)) {}
  ~Progress() {
    if (shown_) std::fputs("\r\033[K", stderr);
  }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  void Update(const Frame& frame) {
    if (!shown_) return;
    const auto now = std::chrono::steady_clock::now();
    if (now < next_update_) return;
    next_update_ = now + std::chrono::milliseconds(100);
    std::fprintf(stderr, "\r%s\033[K", Line(SecondsFromDots(frame.completed_at)).c_str());
  }

 private:
  // The line is one column narrower than the terminal, so the cursor stays on it. Bytes are
  // counted as columns, which a character of several bytes never takes more of.
  std::string Line(double seconds) const {
    winsize size{};
    const size_t width =
        (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : 80) - 1;
    // The time is taken in tenths, so that the marks count the whole seconds the line shows.
    const long long tenths = std::llround(seconds * 10);
    char time[32];
    std::snprintf(time, sizeof time, "] %lld.%lld s", tenths / 10, tenths % 10);
    const std::string head = "recording ";
    const size_t fixed = head.size() + 2 + std::strlen(time);
    const size_t room = width > fixed ? width - fixed : 0;
    // A long path gives way to the marks, down to ten of them, losing its start.
    constexpr size_t kFewestMarks = 10;
    constexpr std::string_view kCut = "...";
    std::string path = path_;
    if (path.size() + kFewestMarks > room && room > kFewestMarks + kCut.size()) {
      size_t cut = path.size() - (room - kFewestMarks - kCut.size());
      while (cut < path.size() && (static_cast<unsigned char>(path[cut]) & 0xC0) == 0x80) ++cut;
      path = std::string(kCut) + path.substr(cut);
    }
    const size_t marks =
        std::min(room > path.size() ? room - path.size() : 0, static_cast<size_t>(tenths / 10));
    std::string line = head + path + " [" + std::string(marks, '#') + time;
    if (line.size() > width) line.resize(width);
    return line;
  }

  std::string path_;
  bool shown_;
  std::chrono::steady_clock::time_point next_update_{};
};

int RecordInto(Recorder& recorder, const std::optional<OutputTarget>& trace,
               const Options& options) {
  IntroMachine intro(options, trace);
  Progress progress(options.record_path);

  Machine& machine = intro.GetMachine();
  machine.ScheduleKeyPress(DotsFromSeconds(options.key_at_seconds).value(), scan_code::kSpace);
  if (options.break_at_seconds) {
    machine.ScheduleCtrlBreak(DotsFromSeconds(*options.break_at_seconds).value());
  }
  machine.SetPixelsDeferred(recorder.TakesDeferredPixels());
  machine.SetFrameSink([&](Frame& frame) {
    progress.Update(frame);
    recorder.Take(frame);
  });

  const int exit_code = intro.Run();

  // The last frame is the screen as the program left it.
  Frame still;
  machine.RenderStill(still);
  recorder.Take(still);
  recorder.Finish();
  intro.FinishTrace();
  return exit_code;
}

// Makes the recorder the output asks for: a folder, or a file whose extension names its
// format, resampled when a rate is asked for.
std::unique_ptr<Recorder> RecorderFor(const OutputTarget& target, std::optional<double> fps) {
  const auto resampled = [fps](std::unique_ptr<FrameWriter> recorder) -> std::unique_ptr<Recorder> {
    if (!fps) return recorder;
    return std::make_unique<ResamplingRecorder>(std::move(recorder), *fps);
  };
  if (target.kind == OutputKind::kFolder) return resampled(std::make_unique<PngFolder>(target));
  // The path's extension was looked at before: it is one of the table's.
  const RecordingFile& file = *RecordingFileFor(own_intro::LowerExtension(target.path));
  if (file.video) return resampled(std::make_unique<VideoRecorder>(target, *file.video, fps));
  return std::make_unique<GifRecorder>(target, fps.value_or(presentation::GifEncoder::kRate));
}

}  // namespace

bool RecordsGif(const std::string& path) {
  const RecordingFile* file = RecordingFileFor(own_intro::LowerExtension(path));
  return !IsFolder(path) && file && !file->video;
}

RecordingOutputs ExamineRecordingOutputs(const Options& options) {
  const std::string& path = options.record_path;
  if (!IsFolder(path) && !RecordingFileFor(own_intro::LowerExtension(path))) {
    throw UsageError("cannot record to " + path + ": give a folder (PATH/) or a " +
                     RecordingFilesText() + " file");
  }
  std::optional<OutputTarget> trace;
  if (!options.trace_path.empty()) {
    trace = ExamineFile(options.trace_path);
    RefuseInputsAsOutput(options.own_intro, *trace);
  }
  OutputTarget recording = IsFolder(path) ? ExamineFolder(path) : ExamineFile(path);
  if (trace) RefuseOneFileTwice(recording, *trace);
  RefuseInputsAsOutput(options.own_intro, recording);
  return {std::move(recording), std::move(trace)};
}

int Record(const Options& options, const RecordingOutputs& outputs) {
  const std::unique_ptr<Recorder> recorder = RecorderFor(outputs.recording, options.fps);
  return RecordInto(*recorder, outputs.trace, options);
}

}  // namespace player
