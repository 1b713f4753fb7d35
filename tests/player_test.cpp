// The flumox96 program from the outside: its command line, recordings and trace.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Result {
  int exit_code = -1;
  std::string error;
};

// Runs flumox96 with the arguments (a shell fragment), standard error captured.
Result RunPlayer(const std::string& arguments) {
  const fs::path error_file =
      fs::temp_directory_path() / ("flumox96-stderr-" + std::to_string(getpid()));
  const std::string command = std::string(FLUMOX96_PATH) + " " + arguments +
                              " </dev/null >/dev/null 2>" + error_file.string();
  const int status = std::system(command.c_str());
  Result result;
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream error(error_file);
  result.error.assign(std::istreambuf_iterator<char>(error), {});
  fs::remove(error_file);
  return result;
}

class PlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("flumox96-player-test-" + std::to_string(getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  fs::path folder_;
};

TEST_F(PlayerTest, BadInputGivesOneLineAndExitCode2AndWritesNothing) {
  std::ofstream(folder_ / "a-file") << "x";
  const std::string cases[] = {
      "--bogus",
      "--key-at 3",  // needs --record
      "--record " + (folder_ / "out/").string() + " --key-at abc",
      "--record " + (folder_ / "out/").string() + " --key-at -1",
      "--record " + (folder_ / "out/").string() + " --break-at x2",
      "--record " + (folder_ / "a-file").string(),
      "--record " + (folder_ / "missing" / "deeper/").string(),
      "--record /proc/flumox96-cannot-be-here/",
      "--window --terminal",
      "--scale 0",
  };
  for (const std::string& arguments : cases) {
    const Result result = RunPlayer(arguments);
    EXPECT_EQ(result.exit_code, 2) << arguments;
    EXPECT_EQ(std::count(result.error.begin(), result.error.end(), '\n'), 1)
        << arguments << ": " << result.error;
    EXPECT_TRUE(result.error.starts_with("flumox96: ")) << result.error;
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), {}), 1);
}

TEST_F(PlayerTest, HelpAndVersion) {
  EXPECT_EQ(RunPlayer("--help").exit_code, 0);
  EXPECT_EQ(RunPlayer("--version").exit_code, 0);
}

bool ReadPngSize(const fs::path& path, png_uint_32& width, png_uint_32& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  width = image.width;
  height = image.height;
  png_image_free(&image);
  return true;
}

TEST_F(PlayerTest, RecordsEveryDisplayFrameThenTheScreenLeftBehind) {
  const fs::path out = folder_ / "frames";
  const fs::path trace = folder_ / "trace.csv";
  const Result result =
      RunPlayer("--record " + out.string() + "/ --key-at 1 --trace " + trace.string());
  ASSERT_EQ(result.exit_code, 0) << result.error;
  int frames = 0;
  for (const auto& entry : fs::directory_iterator(out)) {
    const std::string name = entry.path().filename();
    ASSERT_TRUE(name.starts_with("frame-") && name.ends_with(".png")) << name;
    ++frames;
  }
  // The key at 1 s comes during the fade-in, which ends at 1.15 s; one main-display pass,
  // 1.04 s of fade-out and 2.41 s of credits follow: 4.63 s of the 70 Hz display, and the
  // screen left behind.
  EXPECT_GE(frames, 320);
  EXPECT_LE(frames, 330);
  char last[32];
  std::snprintf(last, sizeof last, "frame-%05d.png", frames - 1);
  png_uint_32 width = 0, height = 0;
  ASSERT_TRUE(ReadPngSize(out / last, width, height));
  EXPECT_EQ(width, 720u);
  EXPECT_EQ(height, 400u);

  std::ifstream csv(trace);
  std::string header, row;
  std::getline(csv, header);
  EXPECT_EQ(header, "time_dots,scan_line,dot,port,access,value,count");
  int rows = 0, status_runs = 0;
  while (std::getline(csv, row)) {
    ++rows;
    if (row.find(",3DA,R,") != std::string::npos && !row.ends_with(",1")) ++status_runs;
  }
  EXPECT_GT(rows, 100000);
  EXPECT_GT(status_runs, 1000);  // polling loops folded into counted rows
}

}  // namespace
