#include "player/record/record.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>

#include "platform/emulated/machine.h"
#include "player/errors.h"
#include "player/intro_machine.h"
#include "player/record/gif_recorder.h"
#include "player/record/png_folder.h"
#include "player/record/video_recorder.h"

namespace player {

namespace {

using namespace platform::emulated;

bool IsFolder(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Returns the extension of the file name, in lower case, without the dot.
std::string Extension(const std::string& path) {
  const size_t dot = path.find_last_of("./");
  if (dot == std::string::npos || path[dot] != '.') return "";
  std::string extension = path.substr(dot + 1);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

// Shows how far the recording has got, in virtual time, on the terminal's last line.
class Progress {
 public:
  explicit Progress(const std::string& path) : path_(path), shown_(isatty(STDERR_FILENO)) {}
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
    // A mark for each second recorded, so the line grows as the intro goes on.
    const double seconds = SecondsFromDots(frame.completed_at);
    const std::string marks(static_cast<size_t>(seconds), '#');
    std::fprintf(stderr, "\rrecording %s [%s] %.1f s", path_.c_str(), marks.c_str(), seconds);
  }

 private:
  std::string path_;
  bool shown_;
  std::chrono::steady_clock::time_point next_update_{};
};

// Ctrl-C or a request to terminate stops a recording at the next frame, so that the
// unfinished file is taken away instead of left behind.
class InterruptionGuard {
 public:
  InterruptionGuard() {
    requested_ = 0;
    struct sigaction action {};
    action.sa_handler = [](int) { requested_ = 1; };
    sigaction(SIGINT, &action, &saved_interrupt_);
    sigaction(SIGTERM, &action, &saved_terminate_);
  }
  ~InterruptionGuard() {
    sigaction(SIGINT, &saved_interrupt_, nullptr);
    sigaction(SIGTERM, &saved_terminate_, nullptr);
  }
  InterruptionGuard(const InterruptionGuard&) = delete;
  InterruptionGuard& operator=(const InterruptionGuard&) = delete;

  void Check() const {
    if (requested_) throw PlayerError("interrupted: the recording was not kept");
  }

 private:
  static inline volatile std::sig_atomic_t requested_ = 0;
  struct sigaction saved_interrupt_ {};
  struct sigaction saved_terminate_ {};
};

int RecordInto(Recorder& recorder, const Options& options) {
  IntroMachine intro(options);
  Progress progress(options.record_path);
  const InterruptionGuard interruption;

  Machine& machine = intro.GetMachine();
  machine.ScheduleKeyPress(DotsFromSeconds(options.key_at_seconds), scan_code::kSpace);
  if (options.break_at_seconds) {
    machine.ScheduleCtrlBreak(DotsFromSeconds(*options.break_at_seconds));
  }
  machine.SetFrameSink([&](const Frame& frame) {
    interruption.Check();
    recorder.Write(frame);
    progress.Update(frame);
  });

  const int exit_code = intro.Run();

  // The last frame is the screen as the program left it.
  Frame still;
  machine.RenderStill(still);
  recorder.Write(still);
  recorder.Finish();
  intro.FinishTrace();
  return exit_code;
}

// Makes the recorder the path asks for: a folder, or a file whose extension names its format.
std::unique_ptr<Recorder> RecorderFor(const std::string& path) {
  if (path.ends_with('/') || IsFolder(path)) return std::make_unique<PngFolder>(path);
  const std::string extension = Extension(path);
  if (const std::optional<VideoFormat> format = VideoFormatFor(extension)) {
    return std::make_unique<VideoRecorder>(path, *format);
  }
  if (extension == "gif") return std::make_unique<GifRecorder>(path);
  throw UsageError("cannot record to " + path +
                   ": give a folder (PATH/) or a .mp4, .webm, .mkv or .gif file");
}

}  // namespace

int Record(const Options& options) {
  const std::unique_ptr<Recorder> recorder = RecorderFor(options.record_path);
  return RecordInto(*recorder, options);
}

}  // namespace player
