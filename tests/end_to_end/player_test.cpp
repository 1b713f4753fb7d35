// These tests run the flumox96 program from the outside: its command line, recordings, trace
// and outputs.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "helpers/child_process.h"
#include "helpers/picture.h"
#include "helpers/required_programs.h"
#include "platform/emulated/vga/font.h"

namespace {

// A control character other than the line end that ends a message.
bool IsControlInLine(char c) {
  return c != '\n' && std::iscntrl(static_cast<unsigned char>(c));
}

namespace fs = std::filesystem;
using testing_support::Finished;
using testing_support::MissingPrograms;
using testing_support::TemporaryFolder;

// Whether the user nobody may run the program: a child becomes nobody and asks.
bool NobodyMayRun(const std::string& program) {
  const pid_t child = fork();
  if (child == 0) {
    const bool may = setgid(testing_support::kNobody) == 0 &&
                     setuid(testing_support::kNobody) == 0 && access(program.c_str(), X_OK) == 0;
    _exit(may ? 0 : 1);
  }
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

// The player for a child that runs as nobody (the test runs as root). A package's build tree
// is often closed to other users (sbuild's belongs to the builder alone): there nobody runs a
// copy of the player in a folder of the test's own, which is all recording needs.
std::string PlayerFor(const testing_support::ChildOptions& options) {
  if (!options.unprivileged || geteuid() != 0 || NobodyMayRun(FLUMOX96_PATH)) {
    return FLUMOX96_PATH;
  }
  static const TemporaryFolder kFolder;
  const std::string copy = kFolder / "flumox96";
  if (!fs::exists(copy)) {
    fs::copy_file(FLUMOX96_PATH, copy);
    fs::permissions(kFolder.Path(), fs::perms::owner_all | fs::perms::group_read |
                                        fs::perms::group_exec | fs::perms::others_read |
                                        fs::perms::others_exec);
  }
  return copy;
}

// Runs flumox96 with the arguments as they are, never through a shell, in `folder`, with
// no terminal and nothing on standard input.
Finished RunPlayer(const std::vector<std::string>& arguments, const std::string& folder = "",
                   testing_support::ChildOptions options = {}) {
  std::vector<std::string> command{PlayerFor(options)};
  command.insert(command.end(), arguments.begin(), arguments.end());
  options.working_folder = folder;
  return testing_support::RunToEnd(command, options);
}

int Lines(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

class PlayerTest : public ::testing::Test {
 protected:
  TemporaryFolder folder_;
};

TEST_F(PlayerTest, BadInputGivesOneShortLineNamingTheOptionAndExitCode2AndWritesNothing) {
  TemporaryFolder& folder = folder_;
  std::ofstream(folder / "a-file") << "x";
  const std::string out = folder / "out/";
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  const Case cases[] = {
      {{"--bogus"}, "flumox96: The following argument"},
      {{"--key-at", "3"}, "flumox96: --key-at requires --record"},
      {{"--record", out, "--key-at", "abc"}, "flumox96: --key-at: \"abc\" is not a time"},
      {{"--record", out, "--key-at", "-1"}, "flumox96: --key-at: \"-1\" is not a time"},
      {{"--record", out, "--key-at", "nan"}, "flumox96: --key-at: \"nan\" is not a time"},
      {{"--record", out, "--key-at", "inf"}, "flumox96: --key-at: \"inf\" is not a time"},
      {{"--record", out, "--key-at", "1e12"}, "flumox96: --key-at: \"1e12\" is not a time"},
      {{"--record", out, "--break-at", "1e400"}, "flumox96: --break-at: \"1e400\" is not a time"},
      {{"--record", out, "--break-at", "x2"}, "flumox96: --break-at: \"x2\" is not a time"},
      {{"--record", ""}, "flumox96: --record: the path is empty"},
      {{"--record", out, "--trace", ""}, "flumox96: --trace: the path is empty"},
      {{"--record", folder / "a-file"}, "flumox96: cannot record to"},
      {{"--record", folder / "missing/deeper/"}, "flumox96: cannot record to"},
      {{"--record", "/proc/flumox96-cannot-be-here/"}, "flumox96: cannot record to"},
      {{"--terminal", "--trace", folder / "missing/trace.csv"}, "flumox96: cannot write"},
      {{"--window", "--terminal"}, "flumox96: --window excludes --terminal"},
      {{"--scale", "0"}, "flumox96: --scale"},
      {{"--make-com", ""}, "flumox96: --make-com: the path is empty"},
      {{"--art", ""}, "flumox96: --art: the path is empty"},
      {{"--credits", ""}, "flumox96: --credits: the path is empty"},
      {{"--make-com", folder / "T.COM", "--trace", folder / "t.csv"},
       "flumox96: --trace excludes --make-com"},
      {{"--terminal", "--scale", "3"}, "flumox96: --terminal excludes --scale"},
      {{"--record", out, "--fullscreen"}, "flumox96: --fullscreen excludes --record"},
      {{"--record", out, "--key-at", "1\x1b[2J\n2"},
       "flumox96: --key-at: \"1U+001B[2JU+000A2\" is not a time"},
      // A number refused is quoted as given, with the range the option takes.
      {{"--art", "a-file", "--art-row", "x"},
       "flumox96: --art-row: \"x\" is not a row of the art from 0 to 4194303"},
      {{"--art", "a-file", "--art-row", "-1"},
       "flumox96: --art-row: \"-1\" is not a row of the art from 0 to 4194303"},
      {{"--art", "a-file", "--art-row", ""},
       "flumox96: --art-row: \"\" is not a row of the art from 0 to 4194303"},
      {{"--art", "a-file", "--art-row", "5 6"},
       "flumox96: --art-row: \"5 6\" is not a row of the art from 0 to 4194303"},
      {{"--message-row", "26"},
       "flumox96: --message-row: \"26\" is not a row of the screen from 1 to 25"},
      {{"--scale", "x"}, "flumox96: --scale: \"x\" is not a window size from 1 to 8"},
      {{"--record", "q.gif", "--fps", "50.4"},
       "flumox96: --fps: \"50.4\" is not a frame rate a GIF shows, from 1 to 50 a second"},
      // Below the lowest rate, the resampler would hold the display frames of 1/RATE seconds.
      {{"--record", out, "--fps", "0.1"},
       "flumox96: --fps: \"0.1\" is not a frame rate from 1 to 1000 a second"},
      {{"--record", out, "--fps", "1e-20"},
       "flumox96: --fps: \"1e-20\" is not a frame rate from 1 to 1000 a second"},
      {{"--record", out, "--fps", "1001"},
       "flumox96: --fps: \"1001\" is not a frame rate from 1 to 1000 a second"},
  };
  for (const Case& test : cases) {
    const Finished result = RunPlayer(test.arguments);
    const std::string& error = result.error;
    EXPECT_EQ(result.exit_code, 2) << test.message;
    EXPECT_TRUE(error.starts_with(test.message)) << error;
    EXPECT_EQ(Lines(error), 1) << error;
    EXPECT_EQ(std::count_if(error.begin(), error.end(), IsControlInLine), 0) << error;
    // The message is short, apart from the path of the test's folder that some messages
    // name.
    EXPECT_LT(error.size(), 120u + folder.Path().size()) << error;
  }
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"a-file"});
}

// The options a user reads of in the README, each as `--name`.
// The options the README's section on playing names; other sections speak of the options
// of scripts (scripts/dosbox --cycles), which are not the player's.
std::set<std::string> ReadmeOptions() {
  std::ifstream readme(README_PATH);
  const std::string whole(std::istreambuf_iterator<char>(readme), {});
  const size_t start = whole.find("\n## Play\n");
  if (start == std::string::npos) return {};
  const std::string text = whole.substr(start, whole.find("\n## ", start + 1) - start);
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

// The lines of the help's section that starts with `heading`, each wrapped line joined to the
// one it continues (indented further), without their indent.
std::vector<std::string> HelpSection(const std::string& help, const std::string& heading) {
  std::vector<std::string> lines;
  std::istringstream text(help);
  bool inside = false;
  for (std::string line; std::getline(text, line);) {
    if (line.empty() || !line.starts_with(" ")) {
      inside = line == heading;
    } else if (inside && line.starts_with("   ") && !lines.empty()) {
      lines.back() += " " + line.substr(line.find_first_not_of(' '));
    } else if (inside) {
      lines.push_back(line.substr(2));
    }
  }
  return lines;
}

// "--a, --b and --c" or "--a, --b or --c" as the options it names.
std::vector<std::string> NamedOptions(const std::string& list) {
  std::vector<std::string> names;
  const std::regex option("--[a-z-]+");
  for (auto match = std::sregex_iterator(list.begin(), list.end(), option);
       match != std::sregex_iterator(); ++match) {
    names.push_back(match->str());
  }
  return names;
}

TEST_F(PlayerTest, HelpFitsEightyColumnsListsEachOptionOnceAndSaysTheRulesTheParserHolds) {
  const std::string help = RunPlayer({"--help"}).output;
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_LE(line.size(), 80u) << line;
    EXPECT_FALSE(std::regex_search(line, std::regex("Excludes|Needs|[A-Z]+:[A-Z]+"))) << line;
  }
  // Each option is listed once, in a group, with the name of its argument, if it takes one.
  std::map<std::string, std::string> arguments;
  for (const char* group : {"Play:", "Record:", "Own art:", "Make a DOS program:", "Help:"}) {
    const std::vector<std::string> options = HelpSection(help, group);
    EXPECT_FALSE(options.empty()) << group << "\n" << help;
    for (const std::string& line : options) {
      std::smatch option;
      ASSERT_TRUE(std::regex_search(line, option, std::regex("^(?:-h, )?(--[a-z-]+) ?([A-Z.]*)")))
          << line;
      EXPECT_FALSE(arguments.contains(option[1])) << option[1] << " twice";
      arguments[option[1]] = option[2];
    }
  }
  // Each rule the help says is one the parser holds: an option given without the one it
  // needs, or with one it cannot go with, is refused before anything runs.
  TemporaryFolder& folder = folder_;
  std::ofstream(folder / "a-file") << "x";
  const std::map<std::string, std::string> values = {{"SECONDS", "1"},
                                                     {"RATE", "20"},
                                                     {"N", "1"},
                                                     {"TEXT", "x"},
                                                     {"FILE", folder / "a-file"},
                                                     {"PATH", folder / "out/"},
                                                     {"OUT.COM", folder / "O.COM"}};
  const auto given = [&](const std::string& option) {
    std::vector<std::string> arguments_of{option};
    if (!arguments.at(option).empty()) arguments_of.push_back(values.at(arguments.at(option)));
    return arguments_of;
  };
  const std::vector<std::string> rules = HelpSection(help, "Rules:");
  EXPECT_GE(rules.size(), 2u) << help;
  for (const std::string& rule : rules) {
    std::smatch parts;
    std::vector<std::vector<std::string>> refused;
    if (std::regex_match(rule, parts, std::regex("(.+) needs? (--[a-z-]+)\\."))) {
      for (const std::string& option : NamedOptions(parts[1])) refused.push_back(given(option));
    } else if (std::regex_match(rule, parts, std::regex("(--[a-z-]+) cannot go with (.+)\\."))) {
      for (const std::string& other : NamedOptions(parts[2])) {
        std::vector<std::string> both = given(parts[1]);
        for (const std::string& argument : given(other)) both.push_back(argument);
        refused.push_back(both);
      }
    } else {
      ADD_FAILURE() << "a rule of no known form: " << rule;
    }
    for (const std::vector<std::string>& arguments_given : refused) {
      const Finished result = RunPlayer(arguments_given);
      EXPECT_EQ(result.exit_code, 2) << rule << ": " << arguments_given[0];
      EXPECT_TRUE(std::regex_search(result.error, std::regex(" (requires|excludes) ")))
          << rule << ": " << result.error;
    }
  }
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"a-file"});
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
  // The key at 1 s comes during the fade-in, which ends at 1.15 s. One pass of the main
  // display, 1.04 s of fade-out and 2.41 s of credits follow, 4.63 s of the 70 Hz display in
  // all, and then the screen the intro leaves behind.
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
  // The recording holds two seconds of the display, a frame or two more until the scroller
  // writes again, and the screen left behind. Without the break, the key at 4 s and the
  // credits would follow.
  EXPECT_GE(names.size(), 141u);
  EXPECT_LE(names.size(), 150u);
  ASSERT_FALSE(names.empty());
  const testing_support::Picture screen = testing_support::ReadPng(folder_ / names.back());
  // The break shows where the scroller was writing: "^C" appears on its row, row 20.
  int caret_column = -1;
  for (int column = 0; column + 1 < 80 && caret_column < 0; ++column) {
    if (ShowsGlyph(screen, column, 19, '^') && ShowsGlyph(screen, column + 1, 19, 'C')) {
      caret_column = column;
    }
  }
  EXPECT_GE(caret_column, 0) << "no ^C on row 20 of " << names.back();
}

// A break before the runtime has set up its handler, in the first tenth of a second, meets
// only the BIOS, which leaves a zero key: the main display ends at once and the intro with
// 0, as on DOS. Later breaks end it with ^C and 255.
TEST(PlayerRunTest, ABreakBeforeTheRuntimeIsReadyIsOnlyAKey) {
  TemporaryFolder folder;
  for (const auto& [at, exit_code] : {std::pair("0.05", 0), std::pair("1.2", 255)}) {
    const Finished result =
        RunPlayer({"--record", folder / "intro.gif", "--key-at", "30", "--break-at", at});
    EXPECT_EQ(result.exit_code, exit_code) << at << ": " << result.error;
  }
}

// Returns what a folder holds: each name with the start of its contents, or "->" and its
// target for a link, "fifo", "socket" or "folder".
std::map<std::string, std::string> Contents(const TemporaryFolder& folder) {
  std::map<std::string, std::string> contents;
  for (const std::string& name : folder.Names()) {
    const fs::path path = folder / name;
    const fs::file_status status = fs::symlink_status(path);
    std::string& what = contents[name];
    if (fs::is_symlink(status)) {
      what = "-> " + fs::read_symlink(path).string();
    } else if (fs::is_fifo(status)) {
      what = "fifo";
    } else if (fs::is_socket(status)) {
      what = "socket";
    } else if (fs::is_directory(status)) {
      what = "folder of " + std::to_string(std::distance(fs::directory_iterator(path), {}));
    } else {
      std::ifstream file(path);
      what.resize(6);
      file.read(what.data(), 6);
      what.resize(static_cast<size_t>(file.gcount()));
    }
  }
  return contents;
}

void MakeSocket(const std::string& path) {
  const int socket_descriptor = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
  ASSERT_EQ(bind(socket_descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  close(socket_descriptor);
}

mode_t Permissions(const std::string& path) {
  struct stat status {};
  stat(path.c_str(), &status);
  return status.st_mode & 07777;
}

// Each path an output may be given is tried in a folder of its own, for what the player
// makes of it and what the folder holds after. The runs are short: a key comes at once, and a
// break in the main display.
TEST(PlayerRunTest, OutputPathsAreWrittenWholeOrRefusedAndNothingElseIsTouched) {
  // Videos among the outputs go through ffmpeg.
  if (const std::string missing = MissingPrograms({"ffmpeg"}); !missing.empty()) {
    GTEST_SKIP() << missing;
  }
  const std::string long_name = std::string(251, 'n') + ".gif";
  const std::map<std::string, std::string> gif = {{"intro.gif", "GIF89a"}};
  struct Case {
    const char* what;
    std::function<void(const TemporaryFolder&)> prepare;
    std::vector<std::string> outputs;
    int exit_code;
    std::string message;  // the start of the one line on standard error
    std::map<std::string, std::string> after;
    // How the player runs: as a user for whom permissions hold, or with a disk that fills.
    testing_support::ChildOptions child = {};
    // The end of the line, where it is another program's (ffmpeg's) words: the system's
    // reason, whatever the program's version says before it.
    std::string reason = "";
  };
  testing_support::ChildOptions unprivileged;
  unprivileged.unprivileged = true;
  testing_support::ChildOptions small_disk;
  small_disk.file_size_limit = 1000;
  const auto write = [](const char* name, const char* text) {
    return [=](const TemporaryFolder& folder) { std::ofstream(folder / name) << text; };
  };
  const auto link = [](const char* name, const char* target) {
    return [=](const TemporaryFolder& folder) { fs::create_symlink(target, folder / name); };
  };
  const auto nothing = [](const TemporaryFolder&) {};
  const Case cases[] = {
      {"a new file", nothing, {"--record", "intro.gif"}, 255, "", gif},
      {"a file replaced", write("intro.gif", "older"), {"--record", "intro.gif"}, 255, "", gif},
      {"a link followed, the file it names replaced",
       [&](const TemporaryFolder& folder) {
         write("intro.gif", "older")(folder);
         link("link.gif", "intro.gif")(folder);
       },
       {"--record", "link.gif"},
       255,
       "",
       {{"intro.gif", "GIF89a"}, {"link.gif", "-> intro.gif"}}},
      {"a link to nothing",
       link("intro.gif", "nothing"),
       {"--record", "intro.gif"},
       2,
       "cannot write intro.gif: it is a symbolic link to nothing",
       {{"intro.gif", "-> nothing"}}},
      {"a link to a full device",
       link("intro.gif", "/dev/full"),
       {"--record", "intro.gif"},
       1,
       "cannot write intro.gif: No space left on device",
       {{"intro.gif", "-> /dev/full"}}},
      {"a video linked to a full device",
       link("intro.mp4", "/dev/full"),
       {"--record", "intro.mp4"},
       1,
       "cannot make intro.mp4: ffmpeg: ",
       {{"intro.mp4", "-> /dev/full"}},
       {},
       std::strerror(ENOSPC)},
      {"a character device as a stream",
       nothing,
       {"--record", "intro.gif", "--trace", "/dev/null"},
       255,
       "",
       gif},
      {"a socket",
       [](const TemporaryFolder& folder) { MakeSocket(folder / "intro.gif"); },
       {"--record", "intro.gif"},
       2,
       "cannot write intro.gif: it is a socket",
       {{"intro.gif", "socket"}}},
      {"a folder as the trace",
       [](const TemporaryFolder& folder) { fs::create_directory(folder / "sub"); },
       {"--record", "intro.gif", "--trace", "sub"},
       2,
       "cannot write sub: it is a folder",
       {{"sub", "folder of 0"}}},
      {"one new file twice",
       nothing,
       {"--record", "intro.gif", "--trace", "./intro.gif"},
       2,
       "the recording intro.gif and the trace ./intro.gif are one file",
       {}},
      {"one file under two names",
       [](const TemporaryFolder& folder) {
         std::ofstream(folder / "intro.gif") << "older";
         fs::create_hard_link(folder / "intro.gif", folder / "hard.gif");
       },
       {"--record", "intro.gif", "--trace", "hard.gif"},
       2,
       "the recording intro.gif and the trace hard.gif are one file",
       {{"hard.gif", "older"}, {"intro.gif", "older"}}},
      {"a new folder and a trace of its name",
       nothing,
       {"--record", "frames/", "--trace", "frames"},
       2,
       "the recording frames/ and the trace frames are one file",
       {}},
      {"a trace among the frames",
       [](const TemporaryFolder& folder) {
         fs::create_directory(folder / "frames");
         std::ofstream(folder / "frames/frame-00003.png") << "older";
       },
       {"--record", "frames/", "--trace", "frames/frame-00003.png"},
       2,
       "the trace frames/frame-00003.png is in frames/",
       {{"frames", "folder of 1"}}},
      // An input among the frames would go with them when the new frames take their place.
      {"credits named like a frame among the frames",
       [](const TemporaryFolder& folder) {
         fs::create_directory(folder / "frames");
         std::ofstream(folder / "frames/frame-00003.png") << "MY CREDITS\n";
       },
       {"--record", "frames/", "--credits", "frames/frame-00003.png"},
       2,
       "cannot record to frames/: its frames are replaced whole, and the credits "
       "frames/frame-00003.png is one of them",
       {{"frames", "folder of 1"}}},
      {"art that is one of the frames under another name",
       [](const TemporaryFolder& folder) {
         fs::create_directory(folder / "frames");
         std::ofstream(folder / "art.bin") << std::string(4000, 'A');
         fs::create_hard_link(folder / "art.bin", folder / "frames/frame-00000.png");
       },
       {"--record", "frames", "--art", "art.bin"},
       2,
       "cannot record to frames: its frames are replaced whole, and the art art.bin is one of "
       "them",
       {{"art.bin", "AAAAAA"}, {"frames", "folder of 1"}}},
      {"a folder holding other files",
       [](const TemporaryFolder& folder) {
         fs::create_directory(folder / "frames");
         std::ofstream(folder / "frames/frame-00003.png") << "older";
         std::ofstream(folder / "frames/notes.txt") << "mine";
       },
       {"--record", "frames/"},
       2,
       "cannot record to frames/: the folder holds notes.txt",
       {{"frames", "folder of 2"}}},
      {"an earlier recording's frames replaced whole",
       [](const TemporaryFolder& folder) {
         fs::create_directory(folder / "frames");
         for (const char* name : {"frame-00003.png", "frame-99999.png", "frame-123456.png"})
           std::ofstream(folder / ("frames/" + std::string(name))) << "older";
       },
       {"--record", "frames"},
       255,
       "",
       {{"frames", "folder of 85"}}},
      {"an earlier recording's frames in a folder its owner made read-only",
       [](const TemporaryFolder& folder) {
         fs::create_directory(folder / "frames");
         std::ofstream(folder / "frames/frame-00003.png") << "older";
         if (geteuid() == 0) {
           for (const std::string& path :
                {folder.Path(), folder / "frames", folder / "frames/frame-00003.png"}) {
             ASSERT_EQ(chown(path.c_str(), testing_support::kNobody, testing_support::kNobody), 0);
           }
         }
         fs::permissions(folder / "frames", fs::perms::owner_write, fs::perm_options::remove);
       },
       {"--record", "frames/"},
       2,
       "cannot record to frames/: Permission denied",
       {{"frames", "folder of 1"}},
       unprivileged},
      {"a video whose disk is full when ffmpeg ends it, which ffmpeg reports and ends with 0",
       nothing,
       {"--record", "intro.mp4"},
       1,
       "cannot make intro.mp4: ffmpeg: ",
       {},
       small_disk,
       std::strerror(EFBIG)},
      {"a name with a space, a line end and a byte that is no character",
       nothing,
       {"--record", "a b\n\xff.gif"},
       255,
       "",
       {{"a b\n\xff.gif", "GIF89a"}}},
      {"a name that looks like an option",
       nothing,
       {"--record=-intro.gif"},
       255,
       "",
       {{"-intro.gif", "GIF89a"}}},
      {"a name that looks like an ffmpeg protocol",
       nothing,
       {"--record", "rtmp:intro.mkv"},
       255,
       "",
       {{"rtmp:intro.mkv", "\x1a\x45\xdf\xa3"}}},
      {"a name as long as a file system allows",
       nothing,
       {"--record", long_name},
       255,
       "",
       {{long_name, "GIF89a"}}},
  };
  for (const Case& test : cases) {
    TemporaryFolder folder;
    test.prepare(folder);
    std::vector<std::string> arguments = test.outputs;
    for (const char* argument : {"--key-at", "0", "--break-at", "1.2"}) {
      arguments.push_back(argument);
    }
    const Finished result = RunPlayer(arguments, folder.Path(), test.child);
    EXPECT_EQ(result.exit_code, test.exit_code) << test.what << ": " << result.error;
    if (test.message.empty()) {
      EXPECT_EQ(result.error, "") << test.what;
    } else {
      EXPECT_TRUE(result.error.starts_with("flumox96: " + test.message))
          << test.what << ": " << result.error;
      EXPECT_TRUE(result.error.ends_with(test.reason + "\n")) << test.what << ": " << result.error;
      EXPECT_EQ(Lines(result.error), 1) << test.what << ": " << result.error;
    }
    auto after = Contents(folder);
    // A Matroska file is known by its first four bytes.
    if (after.contains("rtmp:intro.mkv")) after["rtmp:intro.mkv"].resize(4);
    EXPECT_EQ(after, test.after) << test.what;
  }
}

TEST(PlayerRunTest, OutputsTakeThePermissionsOfANewFile) {
  TemporaryFolder folder;
  std::ofstream(folder / "intro.gif") << "older";
  fs::permissions(folder / "intro.gif",
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
  const mode_t saved = umask(027);
  const Finished result = RunPlayer(
      {"--record", "intro.gif", "--trace", "trace.csv", "--key-at", "0", "--break-at", "1.2"},
      folder.Path());
  const Finished frames =
      RunPlayer({"--record", "frames/", "--key-at", "0", "--break-at", "1.2"}, folder.Path());
  umask(saved);
  EXPECT_EQ(result.exit_code, 255) << result.error;
  EXPECT_EQ(frames.exit_code, 255) << frames.error;
  EXPECT_EQ(Permissions(folder / "intro.gif"), 0640u);
  EXPECT_EQ(Permissions(folder / "trace.csv"), 0640u);
  EXPECT_EQ(Permissions(folder / "frames"), 0750u);
  EXPECT_EQ(Permissions(folder / "frames/frame-00000.png"), 0640u);
}

// A FIFO is written to as it is, whatever reads it, and stays a FIFO.
TEST(PlayerRunTest, AFifoTakesTheRecordingAsAStream) {
  if (const std::string missing = MissingPrograms({"ffmpeg"}); !missing.empty()) {
    GTEST_SKIP() << missing;
  }
  TemporaryFolder folder;
  for (const char* name : {"intro.gif", "intro.mp4"}) {
    const std::string fifo = folder / name;
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    std::thread reader([&] {
      std::ifstream stream(fifo, std::ios::binary);
      received.assign(std::istreambuf_iterator<char>(stream), {});
    });
    const Finished result = RunPlayer({"--record", fifo, "--key-at", "0", "--break-at", "1.2"});
    reader.join();
    EXPECT_EQ(result.exit_code, 255) << name << ": " << result.error;
    EXPECT_TRUE(fs::is_fifo(fifo)) << name;
    // A GIF begins with its signature, an MP4 written in fragments with its file type box.
    EXPECT_EQ(received.substr(name == std::string("intro.gif") ? 0 : 4, 6),
              name == std::string("intro.gif") ? "GIF89a" : "ftypis")
        << name;
    EXPECT_GT(received.size(), 10000u) << name;
    fs::remove(fifo);
  }
}

}  // namespace
