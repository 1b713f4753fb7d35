// The flumox96 program from the outside: its command line, recordings and trace.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "picture.h"
#include "platform/emulated/font.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Finished;
using testing_support::TemporaryFolder;

// Runs flumox96 with the arguments, with no terminal and nothing on standard input.
Finished RunPlayer(const std::vector<std::string>& arguments) {
  std::vector<std::string> command{FLUMOX96_PATH};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return testing_support::RunToEnd(command);
}

class PlayerTest : public ::testing::Test {
 protected:
  TemporaryFolder folder_;
};

TEST_F(PlayerTest, BadInputGivesOneLineAndExitCode2AndWritesNothing) {
  std::ofstream(folder_ / "a-file") << "x";
  const std::string out = folder_ / "out/";
  const std::vector<std::string> cases[] = {
      {"--bogus"},
      {"--key-at", "3"},  // needs --record
      {"--record", out, "--key-at", "abc"},
      {"--record", out, "--key-at", "-1"},
      {"--record", out, "--break-at", "x2"},
      {"--record", folder_ / "a-file"},
      {"--record", folder_ / "missing/deeper/"},
      {"--record", "/proc/flumox96-cannot-be-here/"},
      {"--window", "--terminal"},
      {"--scale", "0"},
  };
  for (const std::vector<std::string>& arguments : cases) {
    const Finished result = RunPlayer(arguments);
    const std::string label = arguments.front() + " " + arguments.back();
    EXPECT_EQ(result.exit_code, 2) << label;
    EXPECT_EQ(std::count(result.error.begin(), result.error.end(), '\n'), 1)
        << label << ": " << result.error;
    EXPECT_TRUE(result.error.starts_with("flumox96: ")) << result.error;
  }
  EXPECT_EQ(folder_.Names(), std::vector<std::string>{"a-file"});
}

// The options a user reads of in the README, each as `--name`.
std::set<std::string> ReadmeOptions() {
  std::ifstream readme(README_PATH);
  const std::string text(std::istreambuf_iterator<char>(readme), {});
  std::set<std::string> options;
  const std::regex option("`(--[a-z-]+)");
  for (auto match = std::sregex_iterator(text.begin(), text.end(), option);
       match != std::sregex_iterator(); ++match) {
    options.insert((*match)[1]);
  }
  return options;
}

TEST_F(PlayerTest, HelpNamesEveryOptionTheReadmeDoesAndVersionSaysWhichOne) {
  const Finished help = RunPlayer({"--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_EQ(help.error, "");
  EXPECT_TRUE(help.output.starts_with("flumox96: ")) << help.output;
  EXPECT_NE(help.output.find("Usage: flumox96 [OPTIONS]"), std::string::npos) << help.output;
  std::set<std::string> in_help;
  const std::regex option("(^|[ ,])(--[a-z-]+)");
  for (auto match = std::sregex_iterator(help.output.begin(), help.output.end(), option);
       match != std::sregex_iterator(); ++match) {
    in_help.insert((*match)[2]);
  }
  std::set<std::string> documented = ReadmeOptions();
  ASSERT_GT(documented.size(), 5u) << README_PATH;
  documented.insert({"--help", "--version"});
  EXPECT_EQ(in_help, documented);

  const Finished version = RunPlayer({"--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.error, "");
  EXPECT_TRUE(std::regex_match(version.output, std::regex("flumox96 [0-9]+\\.[0-9]+\\.[0-9]+\n")))
      << version.output;
}

// One row of a port trace.
struct TraceRow {
  uint64_t time = 0;
  uint32_t scan_line = 0;
  uint32_t dot = 0;
  std::string port;
  char access = 0;
  int value = 0;
  uint64_t count = 0;
};

std::vector<TraceRow> ReadTrace(const std::string& path, std::string& header) {
  std::ifstream csv(path);
  std::getline(csv, header);
  std::vector<TraceRow> rows;
  for (std::string line; std::getline(csv, line);) {
    std::istringstream fields(line);
    TraceRow row;
    char comma = 0;
    fields >> row.time >> comma >> row.scan_line >> comma >> row.dot >> comma;
    std::getline(fields, row.port, ',');
    fields >> row.access >> comma >> row.value >> comma >> row.count;
    rows.push_back(row);
  }
  return rows;
}

TEST_F(PlayerTest, RecordsEveryDisplayFrameThenTheScreenLeftBehindAndTracesThePorts) {
  const std::string out = folder_ / "frames";
  const std::string trace = folder_ / "trace.csv";
  const Finished result = RunPlayer({"--record", out + "/", "--key-at", "1", "--trace", trace});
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
  std::snprintf(last, sizeof last, "/frame-%05d.png", frames - 1);
  const testing_support::Picture screen = testing_support::ReadPng(out + last);
  EXPECT_EQ(screen.width, 720);
  EXPECT_EQ(screen.height, 400);

  std::string header;
  const std::vector<TraceRow> rows = ReadTrace(trace, header);
  EXPECT_EQ(header, "time_dots,scan_line,dot,port,access,value,count");
  EXPECT_GT(rows.size(), 100000u);
  int status_runs = 0;
  for (const TraceRow& row : rows) status_runs += row.port == "3DA" && row.count > 1;
  EXPECT_GT(status_runs, 1000);  // polling loops folded into counted rows

  // The raster's blue writes, each after index 0, red, green and the status polls, land in
  // the horizontal blanking (dots 720-899) of scan lines 0 to 359 in turn, at the place of
  // the beam that their time gives in frames of 449 lines of 900 dots.
  int blue_writes = 0;
  for (size_t at = 1; at < rows.size(); ++at) {
    if (rows[at].port != "3C9") continue;
    size_t polls = at;
    while (polls > 0 && rows[polls - 1].port == "3DA") --polls;
    const bool blue = polls >= 3 && polls < at && rows[polls - 1].port == "3C9" &&
                      rows[polls - 2].port == "3C9" && rows[polls - 3].port == "3C8";
    if (!blue) continue;
    const TraceRow& row = rows[at];
    ASSERT_EQ(row.scan_line, static_cast<uint32_t>(blue_writes % 360)) << "row " << at + 2;
    ASSERT_GE(row.dot, 720u) << "row " << at + 2;
    ASSERT_LT(row.dot, 900u) << "row " << at + 2;
    ASSERT_EQ(row.time % (449 * 900), row.scan_line * 900 + row.dot) << "row " << at + 2;
    ++blue_writes;
  }
  EXPECT_GT(blue_writes, 100 * 360);
}

// Whether a cell of a picture shows the glyph: its dots differ from the 9th column, which
// is background for every character outside the line graphics, exactly where the glyph's
// row has them.
bool ShowsGlyph(const testing_support::Picture& picture, int column, int row, uint8_t character) {
  for (int line = 0; line < 16; ++line) {
    const int y = row * 16 + line;
    const uint32_t background = picture.At(column * 9 + 8, y);
    for (int dot = 0; dot < 8; ++dot) {
      const bool set = (platform::emulated::kFont8x16[character][line] >> (7 - dot)) & 1;
      if ((picture.At(column * 9 + dot, y) != background) != set) return false;
    }
  }
  return true;
}

TEST_F(PlayerTest, BreakAtEndsTheRecordingWithExitCode255AndCaretCOnTheScreen) {
  const Finished result = RunPlayer({"--record", folder_.Path(), "--break-at", "2"});
  EXPECT_EQ(result.exit_code, 255) << result.error;
  const std::vector<std::string> names = folder_.Names();
  // Two seconds of the display, a frame or two more until the scroller writes again, and
  // the screen left behind; without the break the key at 4 s and the credits would follow.
  EXPECT_GE(names.size(), 141u);
  EXPECT_LE(names.size(), 150u);
  ASSERT_FALSE(names.empty());
  const testing_support::Picture screen = testing_support::ReadPng(folder_ / names.back());
  // The break shows where the scroller was writing: "^C" on its row, 20.
  int caret_column = -1;
  for (int column = 0; column + 1 < 80 && caret_column < 0; ++column) {
    if (ShowsGlyph(screen, column, 19, '^') && ShowsGlyph(screen, column + 1, 19, 'C')) {
      caret_column = column;
    }
  }
  EXPECT_GE(caret_column, 0) << "no ^C on row 20 of " << names.back();
}

}  // namespace
