#include "player/record/video_recorder.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "player/ending_signals.h"
#include "player/errors.h"

extern char** environ;

namespace player {

namespace {

using namespace platform::emulated;

// The display's frame rate is the dot clock over the dots of a frame: 70.086 Hz, exactly.
std::string FrameRate(std::optional<double> rate) {
  if (!rate) return std::to_string(kDotClockHz) + "/" + std::to_string(kDotsPerFrame);
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", *rate);
  return text;
}

// A stream cannot be gone back over, so an MP4 there is written in fragments, each with
// its own index, instead of with one index at the start.
std::vector<std::string> EncoderArguments(VideoFormat format, bool stream) {
  // The 720x400 picture fills a 4:3 screen: each dot is 20/27 as wide as it is tall.
  const std::vector<std::string> shape = {"-vf", "setsar=20/27", "-pix_fmt", "yuv420p"};
  std::vector<std::string> arguments;
  switch (format) {
    case VideoFormat::kMp4:
      arguments = {
          "-c:v", "libx264", "-preset",   "fast",
          "-crf", "16",      "-movflags", stream ? "frag_keyframe+empty_moov" : "+faststart",
          "-f",   "mp4"};
      break;
    case VideoFormat::kWebm:
      // VP9's careful modes take many times as long for little gain on text and bars.
      arguments = {"-c:v",     "libvpx-vp9", "-crf", "24",      "-b:v", "0",  "-deadline",
                   "realtime", "-cpu-used",  "6",    "-row-mt", "1",    "-f", "webm"};
      break;
    case VideoFormat::kMatroska:
      arguments = {"-c:v", "libx264", "-preset", "fast", "-crf", "16", "-f", "matroska"};
      break;
  }
  arguments.insert(arguments.begin(), shape.begin(), shape.end());
  return arguments;
}

}  // namespace

VideoRecorder::VideoRecorder(const OutputTarget& target, VideoFormat format,
                             std::optional<double> rate)
    : path_(target.path), file_(target) {
  const bool stream = file_.TemporaryPath().empty();
  std::vector<std::string> arguments = {
      "ffmpeg",
      "-nostdin",
      "-hide_banner",
      "-loglevel",
      "error",
      "-y",
      "-f",
      "rawvideo",
      "-pixel_format",
      "bgr0",
      "-video_size",
      std::to_string(Frame::kWidth) + "x" + std::to_string(Frame::kHeight),
      "-framerate",
      FrameRate(rate),
      "-i",
      "pipe:0"};
  for (std::string& argument : EncoderArguments(format, stream)) {
    arguments.push_back(std::move(argument));
  }
  // The file protocol keeps a path that starts with '-' or names a protocol ("rtmp:...")
  // a plain file; a stream is given to ffmpeg as its standard output.
  arguments.push_back(stream ? "pipe:1" : "file:" + file_.TemporaryPath());
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  // The frames go through a socket rather than a pipe: a write to an ffmpeg that died
  // fails with EPIPE instead of raising SIGPIPE, which is left to mean an end.
  int input[2];
  int log[2];
  if (pipe2(log, O_CLOEXEC) != 0) {
    throw ProgramError(std::string("cannot start ffmpeg: ") + std::strerror(errno));
  }
  ffmpeg_log_ = log[0];
  fcntl(ffmpeg_log_, F_SETFL, O_NONBLOCK);
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, input) != 0) {
    close(log[1]);
    throw ProgramError(std::string("cannot start ffmpeg: ") + std::strerror(errno));
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
  if (stream) {
    posix_spawn_file_actions_adddup2(&actions, file_.Descriptor(), STDOUT_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_adddup2(&actions, log[1], STDERR_FILENO);
  // In a process group of its own, a Ctrl-C at the terminal reaches only the player, which
  // then ends ffmpeg and takes the unfinished file away.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // It starts with no signal held back, though the player holds the ending ones while it
  // starts it, so that it is noted as at work before one can come.
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setsigmask(&attributes, &none);
  const EndingSignalsHeld held;
  const int spawned = posix_spawnp(&ffmpeg_, "ffmpeg", &actions, &attributes, argv.data(), environ);
  if (spawned == 0) SetWorkingChild(ffmpeg_);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(input[0]);
  close(log[1]);
  if (spawned != 0) {
    close(input[1]);
    ffmpeg_ = -1;
    if (spawned == ENOENT) {
      throw ProgramError("ffmpeg is needed to record video: install the Debian package ffmpeg");
    }
    throw ProgramError(std::string("cannot start ffmpeg: ") + std::strerror(spawned));
  }
  ffmpeg_input_ = input[1];
}

VideoRecorder::~VideoRecorder() {
  if (ffmpeg_ > 0) {
    // When the recording stops before the end, ffmpeg is ended and the unfinished file goes
    // with it.
    kill(ffmpeg_, SIGTERM);
    WaitForFfmpeg();
  }
  if (ffmpeg_log_ >= 0) close(ffmpeg_log_);
}

void VideoRecorder::Write(const Frame& frame) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(frame.pixels.data());
  size_t left = frame.pixels.size() * sizeof frame.pixels[0];
  while (left > 0) {
    pollfd ready[2] = {{ffmpeg_input_, POLLOUT, 0}, {ffmpeg_log_, POLLIN, 0}};
    if (poll(ready, 2, -1) < 0) {
      if (errno == EINTR) continue;
      Failed();
    }
    if (ready[1].revents != 0) ReadLog();
    if (ready[0].revents == 0) continue;
    const ssize_t written = send(ffmpeg_input_, bytes, left, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (written < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (written <= 0) Failed();
    bytes += written;
    left -= static_cast<size_t>(written);
  }
}

void VideoRecorder::Finish() {
  // ffmpeg says nothing but errors, and some it reports without failing: after "Error
  // writing trailer ...: No space left on device" it still ends with 0, and the file is
  // broken. Anything it says is taken as a failure.
  if (!WaitForFfmpeg() || !log_.empty()) Failed();
  file_.Commit();
}

void VideoRecorder::ReadLog() {
  // The last few lines are all a message needs, however much ffmpeg says.
  constexpr size_t kLogKept = 16 * 1024;
  char buffer[4096];
  while (ffmpeg_log_ >= 0) {
    const ssize_t got = read(ffmpeg_log_, buffer, sizeof buffer);
    if (got > 0) {
      log_.append(buffer, static_cast<size_t>(got));
      if (log_.size() > kLogKept) log_.erase(0, log_.size() - kLogKept);
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      if (got == 0 || errno != EAGAIN) {
        close(ffmpeg_log_);
        ffmpeg_log_ = -1;
      }
      return;
    }
  }
}

bool VideoRecorder::WaitForFfmpeg() {
  if (ffmpeg_input_ >= 0) close(ffmpeg_input_);
  ffmpeg_input_ = -1;
  // ffmpeg's standard error ends when it does.
  while (ffmpeg_log_ >= 0) {
    pollfd readable = {ffmpeg_log_, POLLIN, 0};
    if (poll(&readable, 1, -1) >= 0 || errno != EINTR) ReadLog();
  }
  while (waitpid(ffmpeg_, &ffmpeg_status_, 0) < 0 && errno == EINTR) {
  }
  SetWorkingChild(-1);
  ffmpeg_ = -1;
  return WIFEXITED(ffmpeg_status_) && WEXITSTATUS(ffmpeg_status_) == 0;
}

namespace {

// The line of ffmpeg's log that says why it failed. ffmpeg's wording and the order of its
// lines change from version to version (5 ends with where it failed, "Error initializing
// output stream 0:0 --"; 7 with what followed, "Nothing was written into output file"), but
// the line of the failure itself ends with the system's reason ("...: No space left on
// device", "... (File too large)"): the first such line is taken, else the last line that
// says more than where. The context ffmpeg puts before a line ("[out#0/mp4 @ 0x5597...] ")
// names an address of the run and goes.
std::string FfmpegReason(const std::vector<std::string>& lines) {
  const auto ends_with_reason = [](const std::string& line) {
    for (int code = 1; code < 256; ++code) {
      const std::string reason = std::strerror(code);
      if (reason.starts_with("Unknown error")) continue;
      if (line.ends_with(": " + reason) || line.ends_with("(" + reason + ")")) return true;
    }
    return false;
  };
  auto chosen = std::find_if(lines.begin(), lines.end(), ends_with_reason);
  if (chosen == lines.end()) {
    chosen = lines.end() - 1;
    if (chosen->ends_with("--") && chosen != lines.begin()) --chosen;
  }
  std::string line = *chosen;
  if (line.starts_with("[")) {
    const size_t end = line.find("] ");
    if (end != std::string::npos && line.find(" @ 0x") < end) line.erase(0, end + 2);
  }
  return line;
}

}  // namespace

void VideoRecorder::Failed() {
  if (ffmpeg_ > 0) WaitForFfmpeg();
  std::string reason =
      WIFSIGNALED(ffmpeg_status_)
          ? "ffmpeg was stopped by " + std::string(strsignal(WTERMSIG(ffmpeg_status_)))
          : "ffmpeg failed";
  std::vector<std::string> lines;
  for (size_t start = 0; start < log_.size();) {
    const size_t end = std::min(log_.find('\n', start), log_.size());
    std::string line = log_.substr(start, end - start);
    start = end + 1;
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    if (!line.empty()) lines.push_back(std::move(line));
  }
  if (!lines.empty()) reason = "ffmpeg: " + FfmpegReason(lines);
  throw ProgramError("cannot make " + path_ + ": " + reason);
}

}  // namespace player
