// Recordings of the whole intro as video and GIF, read back by ffprobe, ffmpeg and giflib
// and held against the display frames the PNG recording of the same run gives.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string_view>
#include <thread>

#include "helpers/child_process.h"
#include "helpers/picture.h"
#include "helpers/required_programs.h"
#include "platform/emulated/machine/clock.h"
#include "player/record/gif_recorder.h"

namespace {

using namespace std::chrono_literals;
using platform::emulated::kDotClockHz;
using platform::emulated::kDotsPerFrame;
using testing_support::ChildOptions;
using testing_support::Finished;
using testing_support::MissingPrograms;
using testing_support::Picture;
using testing_support::ReadPng;
using testing_support::RunToEnd;
using testing_support::TemporaryFolder;

constexpr double kFrameSeconds = static_cast<double>(kDotsPerFrame) / kDotClockHz;

Finished Record(const std::string& path, const ChildOptions& options = {}) {
  return RunToEnd({FLUMOX96_PATH, "--record", path, "--key-at", "3"}, options);
}

size_t Hash(const Picture& picture) {
  return std::hash<std::string_view>{}(
      std::string_view(reinterpret_cast<const char*>(picture.pixels.data()),
                       picture.pixels.size() * sizeof picture.pixels[0]));
}

// When display frame `number` begins, in hundredths of a second.
int64_t Centiseconds(int64_t number) {
  return std::llround(number * kFrameSeconds * 100);
}

// The run recorded as PNG frames, once for all the tests: the timeline the others must keep.
class RecordingTest : public ::testing::Test {
 protected:
  // ffprobe and ffmpeg read the videos back.
  void SetUp() override {
    if (const std::string missing = MissingPrograms({"ffmpeg", "ffprobe"}); !missing.empty()) {
      GTEST_SKIP() << missing;
    }
  }
  static void SetUpTestSuite() {
    if (!MissingPrograms({"ffmpeg", "ffprobe"}).empty()) return;
    reference_folder_ = new TemporaryFolder;
    const Finished finished = Record(reference_folder_->Path() + "/");
    ASSERT_EQ(finished.exit_code, 0) << finished.error;
    for (const std::string& name : reference_folder_->Names()) {
      frames_.push_back(ReadPng(*reference_folder_ / name));
    }
    ASSERT_GT(frames_.size(), 400u);
  }
  static void TearDownTestSuite() {
    delete reference_folder_;
    frames_.clear();
  }

  static inline TemporaryFolder* reference_folder_ = nullptr;
  static inline std::vector<Picture> frames_;
  TemporaryFolder folder_;
};

std::map<std::string, std::string> Probe(const std::string& path) {
  const Finished probe = RunToEnd({"ffprobe", "-v", "error", "-count_frames", "-select_streams",
                                   "v:0", "-show_entries",
                                   "stream=codec_name,width,height,display_aspect_ratio,"
                                   "r_frame_rate,nb_read_frames,duration:format=duration",
                                   "-of", "default=noprint_wrappers=1", path});
  std::map<std::string, std::string> fields;
  std::istringstream lines(probe.output);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t equals = line.find('=');
    if (equals == std::string::npos || line.ends_with("=N/A")) continue;
    // The stream's duration is taken if there is one; a Matroska file has only the
    // container's.
    fields.try_emplace(line.substr(0, equals), line.substr(equals + 1));
  }
  return fields;
}

double Ratio(const std::string& fraction) {
  const size_t colon = fraction.find_first_of(":/");
  return std::stod(fraction.substr(0, colon)) / std::stod(fraction.substr(colon + 1));
}

double MeanDifference(const Picture& a, const Picture& b) {
  double sum = 0;
  for (size_t at = 0; at < a.pixels.size(); ++at) {
    for (const int shift : {16, 8, 0}) {
      sum += std::abs(static_cast<int>(a.pixels[at] >> shift & 0xFF) -
                      static_cast<int>(b.pixels[at] >> shift & 0xFF));
    }
  }
  return sum / (a.pixels.size() * 3.0);
}

TEST_F(RecordingTest, VideoHasEveryDisplayFrameAtTheDisplaysRate) {
  struct Case {
    const char* name;
    const char* codec;
    double duration_tolerance;  // Matroska keeps times in milliseconds
  };
  for (const Case& format : {Case{"intro.mp4", "h264", 1e-4}, Case{"intro.mkv", "h264", 2e-3},
                             Case{"intro.webm", "vp9", 2e-3}}) {
    const std::string path = folder_ / format.name;
    const Finished finished = Record(path);
    ASSERT_EQ(finished.exit_code, 0) << format.name << ": " << finished.error;
    EXPECT_EQ(finished.error, "");
    EXPECT_EQ(folder_.Names(), std::vector<std::string>{format.name});

    std::map<std::string, std::string> video = Probe(path);
    EXPECT_EQ(video["codec_name"], format.codec);
    EXPECT_EQ(video["width"], "720");
    EXPECT_EQ(video["height"], "400");
    EXPECT_NEAR(Ratio(video["display_aspect_ratio"]), 4.0 / 3.0, 0.01) << format.name;
    EXPECT_NEAR(Ratio(video["r_frame_rate"]), 1 / kFrameSeconds, 0.01) << format.name;
    EXPECT_EQ(std::stoul(video["nb_read_frames"]), frames_.size()) << format.name;
    EXPECT_NEAR(std::stod(video["duration"]), frames_.size() * kFrameSeconds,
                format.duration_tolerance)
        << format.name;

    // Frames from the logo, the fade-out and the credits are compared as lossy coding leaves
    // them.
    for (const size_t number : {size_t{150}, size_t{260}, frames_.size() - 1}) {
      const std::string still = folder_ / "still.png";
      ASSERT_EQ(RunToEnd({"ffmpeg", "-v", "error", "-i", path, "-vf",
                          "select=eq(n\\," + std::to_string(number) + ")", "-frames:v", "1", still})
                    .exit_code,
                0);
      const Picture decoded = ReadPng(still);
      ASSERT_EQ(decoded.pixels.size(), frames_[number].pixels.size());
      EXPECT_LT(MeanDifference(decoded, frames_[number]), 3.0) << format.name << " " << number;
      EXPECT_GT(MeanDifference(decoded, frames_[number == 150 ? 260 : 150]), 6.0)
          << format.name << " " << number << " looks like another frame";
      std::filesystem::remove(still);
    }
    std::filesystem::remove(path);
  }
}

// With --fps the video has the resampled frames at that rate, as many as cover the intro.
TEST_F(RecordingTest, VideoAtAnotherRateHasTheResampledFrames) {
  const std::string path = folder_ / "intro.mp4";
  ASSERT_EQ(RunToEnd({FLUMOX96_PATH, "--record", path, "--key-at", "3", "--fps", "60"}).exit_code,
            0);
  std::map<std::string, std::string> video = Probe(path);
  EXPECT_EQ(Ratio(video["r_frame_rate"]), 60);
  EXPECT_EQ(std::stoul(video["nb_read_frames"]),
            static_cast<size_t>(std::ceil(frames_.size() * kFrameSeconds * 60)));
}

// The GIF's images, each with the moment it appears and how long it stays.
struct GifImage {
  Picture picture;
  int64_t start = 0;  // hundredths of a second
  int delay = 0;
};

std::vector<GifImage> ReadGif(const std::string& path) {
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (gif == nullptr) throw std::runtime_error(GifErrorString(error));
  if (DGifSlurp(gif) != GIF_OK) throw std::runtime_error(GifErrorString(gif->Error));
  std::vector<GifImage> images;
  Picture canvas{gif->SWidth, gif->SHeight, std::vector<uint32_t>(gif->SWidth * gif->SHeight)};
  int64_t start = 0;
  for (int number = 0; number < gif->ImageCount; ++number) {
    const SavedImage& image = gif->SavedImages[number];
    GraphicsControlBlock control{};
    DGifSavedExtensionToGCB(gif, number, &control);
    const ColorMapObject* palette =
        image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
    const GifImageDesc& place = image.ImageDesc;
    for (int y = 0; y < place.Height; ++y) {
      for (int x = 0; x < place.Width; ++x) {
        const int index = image.RasterBits[y * place.Width + x];
        if (index == control.TransparentColor) continue;
        const GifColorType colour = palette->Colors[index];
        canvas.pixels[(place.Top + y) * canvas.width + place.Left + x] =
            colour.Red << 16 | colour.Green << 8 | colour.Blue;
      }
    }
    images.push_back({canvas, start, control.DelayTime});
    start += control.DelayTime;
  }
  DGifCloseFile(gif, &error);
  return images;
}

// The GIF's images as ffmpeg's decoder shows them, each with its moment and how long it
// stays; it keeps or clears what an image leaves as the image's disposal says. ffmpeg's
// complaints about the file fail the test.
std::vector<GifImage> DecodeWithFfmpeg(const std::string& path, const TemporaryFolder& folder) {
  const Finished times =
      // A frame's length is pkt_duration to ffprobe 5 and duration to ffprobe 7; each
      // leaves out the one it does not know.
      RunToEnd({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                "frame=pts,pkt_duration,duration", "-of", "csv=p=0", path});
  EXPECT_EQ(times.exit_code, 0);
  EXPECT_EQ(times.error, "");
  const std::string pictures = folder / "decoded";
  std::filesystem::create_directory(pictures);
  const Finished decoded = RunToEnd({"ffmpeg", "-v", "error", "-i", path, "-fps_mode",
                                     "passthrough", "-pix_fmt", "rgb24", pictures + "/%05d.png"});
  EXPECT_EQ(decoded.exit_code, 0);
  EXPECT_EQ(decoded.error, "");
  std::vector<GifImage> images;
  std::istringstream lines(times.output);
  char comma = 0;
  GifImage image;
  while (lines >> image.start >> comma >> image.delay) images.push_back(image);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(pictures)) {
    names.push_back(entry.path().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names.size(), images.size()) << "pictures decoded and images timed";
  for (size_t number = 0; number < std::min(names.size(), images.size()); ++number) {
    images[number].picture = ReadPng(names[number]);
  }
  return images;
}

// At every rate a GIF shows one image for each run of alike frames of the PNG recording at
// that rate, from the moment the run starts, with its colours exact or, where a frame has
// more than 255, the nearest of the best 255 (frames mixed over a longer window have more);
// and the images add up to the intro's length.
// Without --fps a GIF is recorded at 20 frames a second.
TEST_F(RecordingTest, GifShowsTheResampledFramesAtEveryRate) {
  const std::string default_path = folder_ / "default.gif";
  ASSERT_EQ(Record(default_path).exit_code, 0);
  for (const int rate : {50, 40, 20, 10, 5}) {
    SCOPED_TRACE("at " + std::to_string(rate) + " frames a second");
    const TemporaryFolder folder;
    const std::string path = folder / "intro.gif";
    const std::string fps = std::to_string(rate);
    const Finished finished =
        RunToEnd({FLUMOX96_PATH, "--record", path, "--key-at", "3", "--fps", fps});
    ASSERT_EQ(finished.exit_code, 0) << finished.error;
    if (rate == 20) {
      std::ifstream recorded(path, std::ios::binary), by_default(default_path, std::ios::binary);
      EXPECT_TRUE(std::equal(std::istreambuf_iterator<char>(recorded), {},
                             std::istreambuf_iterator<char>(by_default), {}))
          << "the GIF recorded without --fps";
    }
    const TemporaryFolder frames;
    ASSERT_EQ(
        RunToEnd({FLUMOX96_PATH, "--record", frames.Path() + "/", "--key-at", "3", "--fps", fps})
            .exit_code,
        0);
    std::vector<Picture> resampled;
    for (const std::string& name : frames.Names()) resampled.push_back(ReadPng(frames / name));
    std::vector<size_t> run_starts;
    for (size_t number = 0; number < resampled.size(); ++number) {
      if (number == 0 || resampled[number].pixels != resampled[number - 1].pixels) {
        run_starts.push_back(number);
      }
    }

    const std::vector<GifImage> images = DecodeWithFfmpeg(path, folder);
    ASSERT_EQ(images.size(), run_starts.size());
    for (size_t image = 0; image < images.size(); ++image) {
      const size_t number = run_starts[image];
      EXPECT_NEAR(images[image].start, number * 100.0 / rate, 0.51) << "image " << image;
      EXPECT_LT(MeanDifference(images[image].picture, resampled[number]), 3.0)
          << "image " << image << ", frame " << number;
    }
    const int64_t length = images.back().start + images.back().delay;
    EXPECT_NEAR(length, frames_.size() * kFrameSeconds * 100, 0.51);
    EXPECT_EQ(Hash(images.back().picture), Hash(resampled.back())) << "the screen left behind";
  }
}

TEST(GifRecorderTest, FramesOfManyColoursGetTheBest256) {
  TemporaryFolder folder;
  const std::string path = folder / "gradient.gif";
  platform::emulated::Frame frame;
  for (int y = 0; y < frame.kHeight; ++y) {
    for (int x = 0; x < frame.kWidth; ++x) {
      frame.pixels[y * frame.kWidth + x] =
          (x * 255 / (frame.kWidth - 1)) << 16 | (y * 255 / (frame.kHeight - 1)) << 8 | 0x80;
    }
  }
  {
    player::GifRecorder recorder(player::ExamineFile(path), 20);
    // The recorder takes each frame by exchange, so each is a copy.
    for (int repeat = 0; repeat < 3; ++repeat) {
      platform::emulated::Frame taken = frame;
      recorder.Take(taken);
    }
    recorder.Finish();
  }
  const std::vector<GifImage> images = ReadGif(path);
  ASSERT_EQ(images.size(), 1u);  // like frames make one image
  const Picture original{frame.kWidth, frame.kHeight, frame.pixels};
  EXPECT_LT(MeanDifference(images[0].picture, original), 8.0);
  EXPECT_EQ(images[0].delay, Centiseconds(3));
}

// Recordings that fail, are broken off, or show their progress, each in a folder of its own.
class RecorderRunTest : public ::testing::Test {
 protected:
  TemporaryFolder folder_;
};

TEST_F(RecorderRunTest, FailuresSayWhyAndLeaveNothing) {
  if (const std::string missing = MissingPrograms({"ffmpeg"}); !missing.empty()) {
    GTEST_SKIP() << missing;
  }
  std::ofstream(folder_ / "plain") << "not a folder";
  const std::string empty_path = folder_ / "no-programs";
  std::filesystem::create_directory(empty_path);
  ChildOptions no_ffmpeg;
  no_ffmpeg.environment = {{"PATH", empty_path}};
  ChildOptions small_disk;
  small_disk.file_size_limit = 200'000;
  // Frames are files of their own, each much smaller than a video.
  ChildOptions tiny_files;
  tiny_files.file_size_limit = 1000;
  struct Case {
    std::string path;
    ChildOptions options;
    int exit_code;
    std::string message;
  };
  const Case cases[] = {
      {folder_ / "intro.mp4", no_ffmpeg, 1,
       "ffmpeg is needed to record video: install the Debian package ffmpeg"},
      {folder_ / "plain/intro.mp4", {}, 2, "cannot write " + folder_ / "plain/intro.mp4"},
      {folder_ / "plain/intro.gif", {}, 2, "cannot write " + folder_ / "plain/intro.gif"},
      {folder_ / "intro.avi", {}, 2, "cannot record to " + folder_ / "intro.avi"},
      {folder_ / "intro", {}, 2, "cannot record to " + folder_ / "intro"},
      {folder_ / "intro.mp4", small_disk, 1, "cannot make " + folder_ / "intro.mp4" + ": ffmpeg"},
      {folder_ / "frames/", tiny_files, 1,
       "cannot write " + folder_ / "frames/frame-00000.png: File too large"},
      {folder_ / "intro.gif", small_disk, 1,
       "cannot write " + folder_ / "intro.gif" + ": File too large"},
  };
  for (const Case& test_case : cases) {
    const Finished finished = Record(test_case.path, test_case.options);
    EXPECT_EQ(finished.exit_code, test_case.exit_code) << test_case.path;
    EXPECT_TRUE(finished.error.starts_with("flumox96: " + test_case.message))
        << test_case.path << ": " << finished.error;
    EXPECT_EQ(std::count(finished.error.begin(), finished.error.end(), '\n'), 1) << finished.error;
    EXPECT_EQ(folder_.Names(), (std::vector<std::string>{"no-programs", "plain"}))
        << test_case.path;
  }
  const Finished too_fast =
      RunToEnd({FLUMOX96_PATH, "--record", folder_ / "intro.gif", "--fps", "60"});
  EXPECT_EQ(too_fast.exit_code, 2);
  EXPECT_EQ(too_fast.error,
            "flumox96: --fps: \"60\" is not a frame rate a GIF shows, from 1 to 50 a second\n");
}

// Returns the ffmpeg a player has started, or 0.
pid_t ChildOf(pid_t player) {
  std::ifstream children("/proc/" + std::to_string(player) + "/task/" + std::to_string(player) +
                         "/children");
  pid_t child = 0;
  children >> child;
  return child;
}

// Once some unfinished output has reached the disk, the run is under way.
bool Underway(const TemporaryFolder& folder) {
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.Path())) {
    if (entry.is_regular_file() && entry.file_size() > 0) return true;
  }
  return false;
}

TEST_F(RecorderRunTest, EverySignalThatEndsTheRecordingLeavesNothingAndEndsFfmpeg) {
  if (const std::string missing = MissingPrograms({"ffmpeg"}); !missing.empty()) {
    GTEST_SKIP() << missing;
  }
  const int signals[] = {SIGHUP,  SIGINT,  SIGTERM, SIGQUIT, SIGPIPE,
                         SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGXFSZ};
  for (const int signal : signals) {
    for (const char* name : {"intro.mp4", "intro.gif", "frames/"}) {
      const std::string what = std::string(sigabbrev_np(signal)) + " " + name;
      TemporaryFolder folder;
      // The key comes late in the run, so the signal surely comes first.
      testing_support::ChildProcess recorder({FLUMOX96_PATH, "--record", folder / name, "--trace",
                                              folder / "trace.csv", "--key-at", "60"});
      const auto give_up = std::chrono::steady_clock::now() + 30s;
      while (!Underway(folder) && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(5ms);
      }
      const pid_t ffmpeg = ChildOf(recorder.Id());
      EXPECT_EQ(ffmpeg != 0, name == std::string("intro.mp4")) << what;
      recorder.Signal(signal);
      EXPECT_EQ(recorder.Wait(10s), 128 + signal) << what;
      EXPECT_EQ(recorder.StandardError(), "flumox96: ended by SIG" +
                                              std::string(sigabbrev_np(signal)) +
                                              "; the unfinished output was removed\n");
      EXPECT_EQ(folder.Names(), std::vector<std::string>{}) << what;
      if (ffmpeg != 0) {
        EXPECT_FALSE(std::filesystem::exists("/proc/" + std::to_string(ffmpeg))) << what;
      }
    }
  }
}

// What strace saw a recording into a folder of frames open, sync and rename, in order; a
// synced descriptor is named by the path it was opened with.
struct FileEvent {
  std::string call;
  std::string path;
};

std::vector<FileEvent> SyncsAndRenames(const std::string& log_path) {
  const std::regex opened("openat\\(AT_FDCWD, \"([^\"]*)\", [^)]*\\) += ([0-9]+)$");
  const std::regex synced("(fsync|syncfs)\\(([0-9]+)\\) += 0$");
  const std::regex renamed("rename(at2)?\\([^\"]*\"[^\"]*\", [^\"]*\"([^\"]*)\".*\\) += 0$");
  std::map<std::string, std::string> descriptors;
  std::vector<FileEvent> events;
  std::ifstream log(log_path);
  for (std::string line; std::getline(log, line);) {
    std::smatch match;
    if (std::regex_search(line, match, opened)) {
      descriptors[match[2]] = match[1];
    } else if (std::regex_search(line, match, synced)) {
      events.push_back({match[1], descriptors[match[2]]});
    } else if (std::regex_search(line, match, renamed)) {
      events.push_back({"rename", match[2]});
    }
  }
  return events;
}

// A folder of frames is on disk when it takes its place: each frame and the folder are synced
// before it is renamed into place, and the folder that holds it after; the rest of the file
// system is left alone. The same holds where it replaces an earlier recording.
TEST_F(RecorderRunTest, AFolderOfFramesIsSyncedFileByFileNotAsAWholeFileSystem) {
  if (const std::string missing = MissingPrograms({"strace"}); !missing.empty()) {
    GTEST_SKIP() << missing;
  }
  const std::string frames = folder_ / "frames";
  for (const char* run : {"new folder", "replacing an earlier recording"}) {
    const std::string log = folder_ / "strace.log";
    // LeakSanitizer cannot run under ptrace, so a sanitized player is traced without it.
    ChildOptions options;
    options.environment.emplace_back("ASAN_OPTIONS", "detect_leaks=0");
    const Finished finished =
        RunToEnd({"strace", "-f", "-qq", "-e", "trace=openat,fsync,syncfs,rename,renameat2", "-o",
                  log, FLUMOX96_PATH, "--record", frames + "/", "--key-at", "1"},
                 options);
    ASSERT_EQ(finished.exit_code, 0) << run << ": " << finished.error;
    const std::vector<FileEvent> events = SyncsAndRenames(log);
    std::filesystem::remove(log);

    const auto rename = std::find_if(events.begin(), events.end(), [&](const FileEvent& event) {
      return event.call == "rename" && event.path == frames;
    });
    ASSERT_NE(rename, events.end()) << run;
    ASSERT_NE(rename, events.begin()) << run;
    const std::string temporary = std::prev(rename)->path;
    EXPECT_EQ(std::prev(rename)->call, "fsync") << run;
    EXPECT_EQ(std::filesystem::path(temporary).parent_path(), folder_.Path()) << run;
    std::set<std::string> synced_files;
    for (auto event = events.begin(); event != rename; ++event) {
      if (event->call == "fsync") synced_files.insert(event->path);
    }
    size_t names = 0;
    for (const auto& entry : std::filesystem::directory_iterator(frames)) {
      ++names;
      EXPECT_TRUE(synced_files.contains(temporary + "/" + entry.path().filename().string()))
          << run << ": " << entry.path();
    }
    EXPECT_GT(names, 100u) << run;
    ASSERT_NE(std::next(rename), events.end()) << run;
    EXPECT_EQ(std::next(rename)->call, "fsync") << run;
    EXPECT_EQ(std::next(rename)->path, folder_.Path()) << run;
    for (const FileEvent& event : events) EXPECT_NE(event.call, "syncfs") << run;
  }
}

// On a terminal of 80 columns the line shows a mark for each second recorded, then the
// seconds, and never wraps, however long the path.
TEST_F(RecorderRunTest, ProgressShowsOnATerminalOnlyAndFitsItsWidth) {
  // The short path is taken in the folder, so that it fits wherever the folder is.
  const std::string long_path = folder_ / (std::string(100, 'p') + ".gif");
  // A line end or an escape in the path is shown, and breaks no line and recolours nothing.
  const std::string control_path = "a\nb\x1b[31m.gif";
  for (const auto& [path, terminal] :
       {std::pair(std::string("intro.gif"), true), std::pair(long_path, true),
        std::pair(long_path, false), std::pair(control_path, true)}) {
    ChildOptions options;
    options.error_to_terminal = terminal;
    options.working_folder = folder_.Path();
    const Finished finished = Record(path, options);
    EXPECT_EQ(finished.exit_code, 0);
    if (!terminal) {
      EXPECT_EQ(finished.error, "");
      continue;
    }
    EXPECT_TRUE(finished.error.ends_with("\r\033[K")) << "the line is cleared at the end";
    std::vector<std::string> lines;
    std::istringstream updates(finished.error);
    for (std::string line; std::getline(updates, line, '\r');) {
      if (line.ends_with("\033[K")) line.resize(line.size() - 3);
      if (line.empty()) continue;
      EXPECT_EQ(line.find_first_of("\n\x1b"), std::string::npos) << line;
      EXPECT_LT(line.size(), 80u) << line;
      lines.push_back(line);
    }
    ASSERT_FALSE(lines.empty());
    const std::string& last = lines.back();
    EXPECT_TRUE(last.starts_with("recording ")) << last;
    EXPECT_TRUE(last.ends_with(" s")) << last;
    const std::string shown = path == long_path      ? "...ppp"
                              : path == control_path ? "aU+000AbU+001B[31m.gif [#"
                                                     : path + " [#";
    EXPECT_NE(last.find(shown), std::string::npos) << last;
    std::smatch progress;
    ASSERT_TRUE(std::regex_search(last, progress, std::regex(" \\[(#*)\\] ([0-9.]+) s$"))) << last;
    EXPECT_EQ(progress[1].length(), static_cast<int>(std::stod(progress[2]))) << last;
  }
}

}  // namespace
