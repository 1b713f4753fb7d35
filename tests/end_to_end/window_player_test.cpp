// The real player in a real window: flumox96 on an X server of the test's own, with a
// window manager, driven by xdotool and looked at through screenshots.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "helpers/child_process.h"
#include "helpers/virtual_display.h"
#include "platform/emulated/machine/clock.h"
#include "platform/emulated/vga/frame.h"
#include "presentation/frame_resampler.h"

namespace {

using namespace std::chrono_literals;
using presentation::FrameResampler;
using presentation::ResamplingWindow;
using testing_support::ChildOptions;
using testing_support::ChildProcess;
using testing_support::Geometry;
using testing_support::Picture;
using testing_support::RunToEnd;
using testing_support::TemporaryFolder;
using testing_support::UnservedDisplay;
using testing_support::VirtualDisplay;

constexpr int kExitWindowClosed = 130;

// The logo's light red (FF5555) at whatever level the fade has it: red three times green,
// green equal to blue. The bars mix pure red, green and blue and so never look like it.
struct LogoReading {
  int pixels = 0;
  int brightest_red = 0;
};

LogoReading ReadLogo(const Picture& picture) {
  LogoReading reading;
  for (const uint32_t pixel : picture.pixels) {
    const int red = pixel >> 16 & 0xFF, green = pixel >> 8 & 0xFF, blue = pixel & 0xFF;
    if (green == blue && green > 0 && red >= 3 * green - 8 && red <= 3 * green + 12) {
      ++reading.pixels;
      reading.brightest_red = std::max(reading.brightest_red, red);
    }
  }
  return reading;
}

// The credits' light blue (colour 9) in the top five text rows of the picture.
int CreditPixels(const Picture& picture) {
  int pixels = 0;
  for (int y = 0; y < picture.height * 5 / 25; ++y) {
    for (int x = 0; x < picture.width; ++x) pixels += picture.At(x, y) == 0x5555FF;
  }
  return pixels;
}

// In the sanitized build, leak reports for what SDL's system libraries keep are left out.
ChildOptions ForPlayer(ChildOptions options) {
  // Full stacks, so the libraries' own allocations can be told apart.
  options.environment.emplace_back("ASAN_OPTIONS", "fast_unwind_on_malloc=0");
  options.environment.emplace_back("LSAN_OPTIONS",
                                   "print_suppressions=0:suppressions=\"" LEAK_SUPPRESSIONS "\"");
  return options;
}

class WindowPlayerTest : public ::testing::Test {
 protected:
  explicit WindowPlayerTest(int width = 1024, int height = 768) : width_(width), height_(height) {}

  void SetUp() override {
    if (const std::string missing = VirtualDisplay::MissingPrograms(); !missing.empty()) {
      GTEST_SKIP() << missing;
    }
    display_.emplace(width_, height_);
  }

  // Starts the player, with variables of the test's own over the usual ones, and waits for
  // its window. Without one it fails fatally: call it through ASSERT_NO_FATAL_FAILURE.
  void Start(const std::vector<std::string>& player_options = {},
             const ChildOptions& environment = {}) {
    std::vector<std::string> arguments{FLUMOX96_PATH};
    arguments.insert(arguments.end(), player_options.begin(), player_options.end());
    ChildOptions options = ForPlayer(display_->OnDisplay());
    options.environment.insert(options.environment.end(), environment.environment.begin(),
                               environment.environment.end());
    player_ = std::make_unique<ChildProcess>(arguments, options);
    const std::optional<std::string> window = display_->WaitForWindow("flumox96", *player_, 20s);
    ASSERT_TRUE(window) << "no window; the player is " << player_->Condition()
                        << " and said: " << player_->StandardError();
    window_ = *window;
    display_->Run({"xdotool", "windowactivate", "--sync", window_});
  }

  void Key(const std::string& keys) { display_->Run({"xdotool", "key", keys}); }

  Picture WindowPicture(const std::string& png_name = "") {
    return display_->Screenshot(png_name).Cut(display_->WindowGeometry(window_));
  }

  // Looks at the window until the picture passes the test, and returns the last picture it
  // looked at.
  Picture WaitForPicture(const std::function<bool(const Picture&)>& wanted,
                         std::chrono::milliseconds timeout, const std::string& png_name) {
    const testing_support::ProgressDeadline deadline(*player_, timeout);
    Picture picture = WindowPicture(png_name);
    while (!wanted(picture) && !deadline.Passed() && player_->Running()) {
      picture = WindowPicture(png_name);
    }
    if (!wanted(picture))
      ADD_FAILURE() << "no such picture came; the player is " << player_->Condition();
    return picture;
  }

  // The main display holds the palette at level 62 of 63: light red is FB5151.
  static bool FullLogo(const Picture& picture) {
    const LogoReading logo = ReadLogo(picture);
    return logo.pixels > 5000 && logo.brightest_red == 0xFB;
  }

  int width_;
  int height_;
  std::optional<VirtualDisplay> display_;
  std::unique_ptr<ChildProcess> player_;
  std::string window_;
};

TEST_F(WindowPlayerTest, PlaysTheIntroInAWindowOfTheVgaShapeUntilAKey) {
  // Without an option, and with a display there, the player opens a window at the largest
  // multiple of 720x540 that fits the 1024x768 screen.
  ASSERT_NO_FATAL_FAILURE(Start());
  const Geometry geometry = display_->WindowGeometry(window_);
  EXPECT_EQ(geometry.width, 720);
  EXPECT_EQ(geometry.height, 540);

  const Picture logo = WaitForPicture(FullLogo, 10s, "window-logo.png");
  ASSERT_TRUE(FullLogo(logo)) << "logo pixels " << ReadLogo(logo).pixels;

  // Shift, Ctrl and Alt alone put nothing in the keyboard buffer: the main display goes on.
  for (const char* modifier : {"shift", "ctrl", "alt", "super"}) Key(modifier);
  std::this_thread::sleep_for(1s);
  ASSERT_TRUE(player_->Running());
  EXPECT_TRUE(FullLogo(WindowPicture()));

  // A grey key is sent after its E0h prefix, as the keyboard sends it.
  Key("Right");
  const auto key_pressed = std::chrono::steady_clock::now();
  const Picture fading = WaitForPicture(
      [](const Picture& picture) {
        const LogoReading logo = ReadLogo(picture);
        return logo.pixels > 1000 && logo.brightest_red >= 0x10 && logo.brightest_red < 0xD0;
      },
      3s, "window-fade.png");
  const LogoReading faded = ReadLogo(fading);
  EXPECT_GE(faded.brightest_red, 0x10);
  EXPECT_LT(faded.brightest_red, 0xD0);

  const Picture credits =
      WaitForPicture([](const Picture& picture) { return CreditPixels(picture) > 1500; }, 5s,
                     "window-credits.png");
  EXPECT_GT(CreditPixels(credits), 1500);
  EXPECT_EQ(ReadLogo(credits).pixels, 0);

  EXPECT_EQ(player_->Wait(10s), 0) << player_->StandardError();
  EXPECT_EQ(player_->StandardOutput(), "");
  // The rest runs in step with the wall clock: 1.04 s of fade-out, 1.41 s of credits and a
  // wait of one second.
  const std::chrono::duration<double> closing = std::chrono::steady_clock::now() - key_pressed;
  EXPECT_GT(closing.count(), 3.2);
  EXPECT_LT(closing.count(), 5.5);
}

// The present log's hash of a picture: FNV-1a over its 0x00RRGGBB words as little-endian
// bytes.
uint64_t PictureHash(const std::vector<uint32_t>& pixels) {
  uint64_t hash = 0xcbf29ce484222325;
  for (const uint32_t pixel : pixels) {
    for (int byte = 0; byte < 4; ++byte)
      hash = (hash ^ (pixel >> (8 * byte) & 0xFF)) * 0x100000001b3;
  }
  return hash;
}

struct Presented {
  platform::emulated::DotClock refresh = 0;
  uint64_t number = 0;
  uint64_t hash = 0;
};

std::vector<Presented> ReadPresentLog(const std::string& path) {
  std::vector<Presented> log;
  std::ifstream lines(path);
  Presented presented;
  while (lines >> presented.refresh >> presented.number >> std::hex >> presented.hash >> std::dec) {
    log.push_back(presented);
  }
  return log;
}

// Under Xvfb the display reports no refresh rate, and 60 Hz is taken. Each refresh, 1/60 s of
// virtual time after the one before, shows the resampler's picture for its moment, or with
// --no-blend the latest display frame, as the recorder's frames of the same timeline give them.
TEST_F(WindowPlayerTest, EachRefreshShowsTheResamplersPictureOrWithoutBlendTheLatestFrame) {
  using namespace platform::emulated;
  constexpr double kLookedAt = 2.5;  // seconds of virtual time
  TemporaryFolder frames_folder;
  ASSERT_EQ(
      RunToEnd({FLUMOX96_PATH, "--record", frames_folder.Path() + "/", "--key-at", "5"}).exit_code,
      0);
  std::vector<Picture> frames;
  for (const std::string& name : frames_folder.Names()) {
    frames.push_back(testing_support::ReadPng(frames_folder / name));
  }
  const DotClock refresh = kDotClockHz / 60;

  for (const bool blend : {true, false}) {
    SCOPED_TRACE(blend ? "blended" : "--no-blend");
    TemporaryFolder folder;
    const std::string log_path = folder / "present.log";
    ChildOptions environment;
    environment.environment.emplace_back("FLUMOX96_PRESENT_LOG", log_path);
    std::vector<std::string> options{"--scale", "1"};
    if (!blend) options.push_back("--no-blend");
    ASSERT_NO_FATAL_FAILURE(Start(options, environment));
    const testing_support::ProgressDeadline deadline(*player_, 20s);
    while (!deadline.Passed() && player_->Running() &&
           (ReadPresentLog(log_path).empty() ||
            ReadPresentLog(log_path).back().refresh < *DotsFromSeconds(kLookedAt))) {
      std::this_thread::sleep_for(50ms);
    }
    player_->Signal(SIGINT);
    EXPECT_EQ(player_->Wait(5s), kExitWindowClosed);

    const std::vector<Presented> log = ReadPresentLog(log_path);
    ASSERT_GT(log.size(), 100u);
    FrameResampler resampler(ResamplingWindow(60));
    size_t added = 0;
    for (const Presented& presented : log) {
      if (presented.refresh > *DotsFromSeconds(kLookedAt)) break;
      EXPECT_EQ((presented.refresh - log.front().refresh) % refresh, 0u) << presented.refresh;
      Frame frame;
      for (; added < frames.size() && FrameCompleteTime(added) <= presented.refresh; ++added) {
        frame.pixels = frames[added].pixels;
        frame.number = added;
        // Each frame's lines are drawings of their own, whether they changed or not.
        frame.line_versions.fill(added);
        resampler.Add(frame, FrameCompleteTime(added));
      }
      ASSERT_GT(added, 0u);
      const std::vector<uint32_t>& expected =
          blend ? resampler.Blend(presented.refresh).pixels : frames[added - 1].pixels;
      EXPECT_EQ(presented.number, added - 1) << "at " << presented.refresh;
      EXPECT_EQ(presented.hash, PictureHash(expected)) << "at " << presented.refresh;
    }
  }
}

TEST_F(WindowPlayerTest, CtrlBreakEndsTheIntroWithExitCode255) {
  for (const char* keys : {"ctrl+Pause", "ctrl+c"}) {
    ASSERT_NO_FATAL_FAILURE(Start({"--scale", "1"}));
    ASSERT_TRUE(FullLogo(WaitForPicture(FullLogo, 10s, ""))) << keys;
    Key(keys);
    EXPECT_EQ(player_->Wait(3s), 255) << keys << ": " << player_->StandardError();
  }
}

TEST_F(WindowPlayerTest, ClosingTheWindowEndsThePlayerAtOnce) {
  struct Case {
    const char* how;
    std::function<void()> close;
    std::optional<int> exit_code;  // nothing: any, as long as it is not the intro's
  };
  const Case cases[] = {
      // Alt-F4 makes the window manager close the window, as a click on the title bar's
      // button does.
      {"Alt-F4", [this] { Key("alt+F4"); }, kExitWindowClosed},
      {"SIGINT", [this] { player_->Signal(SIGINT); }, kExitWindowClosed},
      // The window is destroyed under the player, or its connection to the X server is cut.
      {"windowclose",
       [this] {
         display_->Run({"xdotool", "windowclose", window_});
       },
       std::nullopt},
      {"windowkill",
       [this] {
         display_->Run({"xdotool", "windowkill", window_});
       },
       std::nullopt},
  };
  for (const Case& test_case : cases) {
    ASSERT_NO_FATAL_FAILURE(Start({"--scale", "1"}));
    std::this_thread::sleep_for(500ms);
    test_case.close();
    // On a loaded machine the time the player waits for a processor is given back.
    const testing_support::ProgressDeadline deadline(*player_, 1500ms);
    while (player_->Running() && !deadline.Passed()) std::this_thread::sleep_for(5ms);
    const std::optional<int> exit_code = player_->Wait(0ms);
    ASSERT_TRUE(exit_code) << test_case.how << ": still running, " << player_->Condition();
    if (test_case.exit_code) {
      EXPECT_EQ(exit_code, test_case.exit_code)
          << test_case.how << ": " << player_->StandardError();
    } else {
      EXPECT_NE(exit_code, 0) << test_case.how;
      EXPECT_NE(exit_code, 255) << test_case.how;
    }
  }
}

// A window manager that takes the screen but never handles the request to map the window
// (stopped here, as a hung one is) leaves the player no window to play in: it says so within
// its bounded wait and ends with 1, instead of sleeping for ever.
TEST_F(WindowPlayerTest, AWindowManagerThatNeverMapsTheWindowEndsThePlayerWithAReason) {
  display_->SignalWindowManager(SIGSTOP);
  ChildProcess player({FLUMOX96_PATH, "--scale", "1"}, ForPlayer(display_->OnDisplay()));
  const std::optional<int> exit_code = player.Wait(20s);
  display_->SignalWindowManager(SIGCONT);
  EXPECT_EQ(exit_code, 1) << "the player is " << player.Condition();
  const std::string error = player.StandardError();
  EXPECT_NE(error.find("the window manager did not map it"), std::string::npos) << error;
  EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
}

// On a wide screen the 4:3 picture stands in the middle, with black to each side. It is
// checked once drawn by the processor into the window, as without a graphics processor, and
// once drawn through OpenGL.
class WideScreenTest : public WindowPlayerTest, public testing::WithParamInterface<const char*> {
 protected:
  WideScreenTest() : WindowPlayerTest(1280, 720) {}
};

TEST_P(WideScreenTest, FullScreenIsLetterboxedAndAltEnterLeavesIt) {
  ChildOptions environment;
  if (std::string(GetParam()) == "OpenGl") {
    environment.environment = {{"SDL_RENDER_DRIVER", "opengl"},
                               // llvmpipe's code generator registers its unwind tables under the
                               // lock that a full unwind on each allocation takes again: unwinding
                               // stays fast, and the leaks are the default run's to check.
                               {"ASAN_OPTIONS", "detect_leaks=0"}};
  }
  ASSERT_NO_FATAL_FAILURE(Start({"--fullscreen"}, environment));
  const Geometry full = display_->WindowGeometry(window_);
  EXPECT_EQ(full.width, 1280);
  EXPECT_EQ(full.height, 720);

  const Picture screen =
      WaitForPicture(FullLogo, 10s, "window-fullscreen-" + std::string(GetParam()) + ".png");
  ASSERT_TRUE(FullLogo(screen));
  // The picture is 960x720 in the middle, so columns 0-159 and 1120-1279 stay black.
  bool sides_black = true;
  int inside_lit = 0;
  for (int y = 0; y < screen.height; ++y) {
    for (int x = 0; x < screen.width; ++x) {
      const bool side = x < 160 || x >= 1120;
      if (side) sides_black = sides_black && screen.At(x, y) == 0;
      if (!side) inside_lit += screen.At(x, y) != 0;
    }
  }
  EXPECT_TRUE(sides_black);
  EXPECT_GT(inside_lit, 960 * 720 / 10);
  EXPECT_GT(ReadLogo(screen).pixels, ReadLogo(WindowPicture()).pixels / 2);

  Key("alt+Return");
  std::this_thread::sleep_for(500ms);
  const Geometry windowed = display_->WindowGeometry(window_);
  EXPECT_EQ(windowed.width, 720);  // twice 720x540 does not fit a 1280x720 screen
  EXPECT_EQ(windowed.height, 540);
  ASSERT_TRUE(player_->Running()) << "Alt-Enter must not end the main display";
  // The smaller window shows the whole picture again, smaller.
  const Picture window = WaitForPicture(FullLogo, 3s, "");
  EXPECT_TRUE(FullLogo(window));
  EXPECT_GT(ReadLogo(screen).pixels, ReadLogo(window).pixels * 3 / 2);

  Key("space");
  EXPECT_EQ(player_->Wait(10s), 0);
}

INSTANTIATE_TEST_SUITE_P(Renderers, WideScreenTest, testing::Values("Default", "OpenGl"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param);
                         });

TEST(WindowPlayerWithoutDisplayTest, FallsBackToTheTerminalOrFailsClearly) {
  const UnservedDisplay unserved;
  struct Case {
    std::optional<std::string> display;  // nothing: unset
    std::vector<std::string> options;
    std::string message;
  };
  const Case cases[] = {
      // Without a display the player tries the terminal, and there is none for this test
      // either.
      {std::nullopt, {}, "no terminal"},
      {unserved.Name(), {}, "no terminal"},
      {std::nullopt, {"--window"}, "no display to open a window on"},
      {unserved.Name(), {"--window"}, "cannot open a window on DISPLAY=" + unserved.Name()},
  };
  for (const Case& test_case : cases) {
    std::vector<std::string> arguments{FLUMOX96_PATH};
    arguments.insert(arguments.end(), test_case.options.begin(), test_case.options.end());
    ChildOptions options;
    options.environment = {{"DISPLAY", test_case.display}, {"WAYLAND_DISPLAY", std::nullopt}};
    const auto finished = RunToEnd(arguments, ForPlayer(options), 20s);
    const std::string label =
        test_case.display.value_or("unset") + (test_case.options.empty() ? "" : " --window");
    EXPECT_EQ(finished.exit_code, 1) << label;
    EXPECT_NE(finished.error.find(test_case.message), std::string::npos)
        << label << ": " << finished.error;
    EXPECT_EQ(std::count(finished.error.begin(), finished.error.end(), '\n'), 1) << label;
  }
}

// Without its window module where it belongs, or with a broken one, the player says so when
// a window is asked for; otherwise it says so in one line and plays in the terminal.
TEST(WindowModuleTest, MissingOrBrokenModuleFailsTheWindowAndLeavesTheTerminal) {
  if (const std::string missing = VirtualDisplay::MissingPrograms(); !missing.empty()) {
    GTEST_SKIP() << missing;
  }
  const VirtualDisplay display(640, 480);
  for (const bool broken : {false, true}) {
    const std::string label = broken ? "broken module" : "no module";
    const TemporaryFolder folder;
    const std::filesystem::path bin = folder / "bin";
    std::filesystem::create_directory(bin);
    const std::string player = bin / "flumox96";
    std::filesystem::copy_file(FLUMOX96_PATH, player);
    std::filesystem::permissions(player, std::filesystem::perms::owner_all);
    const std::filesystem::path module =
        (bin / FLUMOX_WINDOW_MODULE_DIR / "flumox96-window.so").lexically_normal();
    if (broken) {
      std::filesystem::create_directories(module.parent_path());
      std::ofstream(module) << "not a module";
    }

    const auto window = RunToEnd({player, "--window"}, ForPlayer(display.OnDisplay()), 20s);
    EXPECT_EQ(window.exit_code, 1) << label;
    EXPECT_TRUE(
        window.error.starts_with("flumox96: cannot load the window player: " + module.string()))
        << label << ": " << window.error;
    EXPECT_EQ(std::count(window.error.begin(), window.error.end(), '\n'), 1) << label;

    // Without an option the player tries the terminal, and there is none for this test.
    const auto automatic = RunToEnd({player}, ForPlayer(display.OnDisplay()), 20s);
    EXPECT_EQ(automatic.exit_code, 1) << label;
    const size_t first_line_end = automatic.error.find('\n');
    ASSERT_NE(first_line_end, std::string::npos) << label;
    const std::string first_line = automatic.error.substr(0, first_line_end);
    EXPECT_TRUE(
        first_line.starts_with("flumox96: cannot load the window player: " + module.string()))
        << label << ": " << first_line;
    EXPECT_TRUE(first_line.ends_with("; playing in the terminal")) << label << ": " << first_line;
    EXPECT_NE(automatic.error.find("no terminal", first_line_end), std::string::npos)
        << label << ": " << automatic.error;
  }
}

}  // namespace
