// The real player in a real terminal: flumox96 --terminal in a detached tmux session,
// the screen read back with capture-pane.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "helpers/child_process.h"
#include "helpers/intro_blocks_view.h"
#include "helpers/required_programs.h"
#include "platform/emulated/vga/frame.h"
#include "player/terminal/terminal_screen.h"

namespace {

// Every test here runs the player in tmux: without it, each is skipped.
const testing::Environment* const kRequiredPrograms =
    testing::AddGlobalTestEnvironment(new testing_support::RequiredPrograms({"tmux"}));

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::emulated::kTextColumns;
using platform::emulated::kTextRows;

constexpr auto kTimeout = 30s;
constexpr int kScrollerRow = 19;

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char character : text)
    quoted += character == '\'' ? std::string("'\\''") : std::string(1, character);
  return quoted + "'";
}

std::string Output(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  size_t count = 0;
  while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, count);
  pclose(pipe);
  return output;
}

std::u32string Decode(const std::string& text) {
  std::u32string decoded;
  for (size_t at = 0; at < text.size();) {
    const auto lead = static_cast<uint8_t>(text[at]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t code = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (int more = 1; more < length && at + more < text.size(); ++more) {
      code = (code << 6) | (static_cast<uint8_t>(text[at + more]) & 0x3F);
    }
    decoded += code;
    at += static_cast<size_t>(length);
  }
  return decoded;
}

// A shell in a detached tmux session of its own, with a fixed prompt. The tmux server keeps
// its socket in the pane's temporary folder, where the test's files go too.
class Pane {
 public:
  Pane(int columns, int rows, const std::string& colour_term) {
    const std::string shell = "env -u COLORTERM " +
                              (colour_term.empty() ? "" : "COLORTERM=" + colour_term + " ") +
                              "PS1='PROMPT> ' HISTFILE= bash --norc --noprofile";
    Tmux("new-session -d -s play -x " + std::to_string(columns) + " -y " + std::to_string(rows) +
         " " + Quoted(shell));
    // The server and the pane's shell each lead a session of their own, apart from the
    // test's children: they are kept so that they end with the test, however it ends.
    for (const char* leader : {"#{pid}", "#{pane_pid}"}) {
      sessions_.push_back(std::stoi("0" + Format(leader)));
      testing_support::KeepSession(sessions_.back());
    }
  }
  ~Pane() {
    Tmux("kill-server");
    for (const pid_t session : sessions_) testing_support::EndKeptSession(session);
  }

  std::string Tmux(const std::string& arguments) const {
    return Output("TMUX_TMPDIR=" + Quoted(folder_.Path()) + " tmux -L play -f /dev/null " +
                  arguments + " 2>&1");
  }
  // Returns a path for a file of the test's own.
  std::string File(const std::string& name) const { return folder_ / name; }
  void Type(const std::string& text) const { Tmux("send-keys -t play -l " + Quoted(text)); }
  void Press(const std::string& key) const { Tmux("send-keys -t play " + key); }
  void Run(const std::string& command) const {
    Type(command);
    Press("Enter");
  }
  std::string Screen() const { return Tmux("capture-pane -p -t play"); }
  std::string ScreenWithEscapes() const { return Tmux("capture-pane -p -e -t play"); }
  std::vector<std::u32string> Lines() const {
    std::vector<std::u32string> lines;
    const std::string screen = Screen();
    size_t start = 0;
    for (size_t end = 0; (end = screen.find('\n', start)) != std::string::npos; start = end + 1) {
      lines.push_back(Decode(screen.substr(start, end - start)));
    }
    return lines;
  }
  std::string Format(const std::string& format) const {
    std::string value = Tmux("display-message -p -t play " + Quoted(format));
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
  }

  // Polls the screen until the condition holds; false after the timeout.
  bool WaitFor(const std::function<bool()>& condition) const {
    const auto give_up = std::chrono::steady_clock::now() + kTimeout;
    while (!condition()) {
      if (std::chrono::steady_clock::now() > give_up) return false;
      std::this_thread::sleep_for(50ms);
    }
    return true;
  }
  bool WaitForText(const std::string& text) const {
    return WaitFor([&] { return Screen().find(text) != std::string::npos; });
  }
  // Waits for the shell's report of the exit status. The command line as typed shows only
  // "EXIT=$?", so a digit after the sign means the report has come.
  bool WaitForExit() const {
    return WaitFor([&] { return std::regex_search(Screen(), std::regex("EXIT=[0-9]")); });
  }

 private:
  testing_support::TemporaryFolder folder_;
  std::vector<pid_t> sessions_;
};

// Returns the player's command as the shell in the pane is to run it, wherever the build is.
std::string PlayCommand() {
  return Quoted(FLUMOX96_PATH) + " --terminal";
}

// Whether the pane shows the logo's characters in their places, checked on the cells the
// bars never replace.
bool ShowsLogo(const Pane& pane) {
  using platform::emulated::Frame;
  Frame logo;
  std::copy_n(assets::LogoCells(), logo.cells.size(), logo.cells.begin());
  for (auto& line : logo.line_colours) {
    for (uint32_t colour = 0; colour < 16; ++colour)
      line[colour] = colour == 0 ? 0 : 0x100000 * colour + 0x55;
  }
  const std::vector<std::u32string> lines = pane.Lines();
  if (lines.size() < static_cast<size_t>(kTextRows)) return false;
  int compared = 0;
  for (int row = 0; row < kTextRows; ++row) {
    if (row == kScrollerRow) continue;
    for (int column = 0; column < kTextColumns; ++column) {
      const char32_t want =
          player::LookOfCell(logo, column, row, player::ColourMode::kTrueColour).glyph;
      if (want == U' ' || want == U'\u2580') continue;
      const char32_t got =
          static_cast<size_t>(column) < lines[row].size() ? lines[row][column] : U' ';
      if (got != want) return false;
      ++compared;
    }
  }
  return compared > 100;
}

// Whether the pane shows the main display: the logo in full and the scroller begun. The
// scroller begins after the fade-in, which would have redrawn every cell anyway.
bool ShowsMainDisplay(const Pane& pane) {
  if (!ShowsLogo(pane)) return false;
  const std::vector<std::u32string> lines = pane.Lines();
  return lines[kScrollerRow].find(U"Flumox") != std::u32string::npos;
}

// Starts the player at the shell's prompt, with the shell's report of its exit status after.
void StartPlayer(const Pane& pane, const std::string& redirection = "") {
  pane.Run(PlayCommand() + redirection + "; echo EXIT=$?");
}

// Waits until the pane shows what `shows` looks for; a failure shows the screen.
testing::AssertionResult Shows(const Pane& pane, bool (*shows)(const Pane&)) {
  if (pane.WaitFor([&] { return shows(pane); })) return testing::AssertionSuccess();
  return testing::AssertionFailure() << pane.Screen();
}

std::string TrimRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string LineOf(const std::string& screen, int row) {
  size_t start = 0;
  for (int skip = 0; skip < row && start != std::string::npos; ++skip) {
    start = screen.find('\n', start);
    if (start != std::string::npos) ++start;
  }
  if (start == std::string::npos) return "";
  return TrimRight(screen.substr(start, screen.find('\n', start) - start));
}

// Checks that the terminal is back as the shell wants it: line editing and echo on, and the
// cursor shown.
void ExpectTerminalRestored(const Pane& pane) {
  EXPECT_EQ(pane.Format("#{cursor_flag}"), "1") << "cursor hidden";
  pane.Run("clear; stty -a");
  ASSERT_TRUE(pane.WaitForText("icanon")) << pane.Screen();
  const std::string settings = pane.Screen();
  EXPECT_TRUE(std::regex_search(settings, std::regex("(^|\\s)icanon\\b"))) << settings;
  EXPECT_TRUE(std::regex_search(settings, std::regex("(^|\\s)echo\\b"))) << settings;
}

struct ColourCase {
  const char* colour_term;
  const char* colour_form;
};

void PrintTo(const ColourCase& colours, std::ostream* out) {
  *out << "COLORTERM=" << colours.colour_term;
}

class TerminalColoursTest : public ::testing::TestWithParam<ColourCase> {};

TEST_P(TerminalColoursTest, PlaysThenLeavesTheCreditsWithThePromptUnderThemAndTheKeyUnread) {
  Pane pane(100, 30, GetParam().colour_term);
  const std::string stdout_file = pane.File("stdout");
  StartPlayer(pane, " >" + Quoted(stdout_file));
  ASSERT_TRUE(Shows(pane, ShowsLogo));
  const std::string escapes = pane.ScreenWithEscapes();
  EXPECT_NE(escapes.find(GetParam().colour_form), std::string::npos);
  if (std::string(GetParam().colour_form) == "38;5;") {
    EXPECT_EQ(escapes.find("38;2;"), std::string::npos);
  }

  pane.Type("x");
  ASSERT_TRUE(pane.WaitForExit()) << pane.Screen();
  ASSERT_TRUE(pane.WaitForText("PROMPT> x")) << pane.Screen();
  const std::string screen = pane.Screen();
  for (const testing_support::CreditLine& line : testing_support::CreditLines()) {
    EXPECT_EQ(LineOf(screen, line.row - 1), TrimRight(line.text)) << screen;
  }
  // The intro leaves its cursor on row 6: the shell goes on under it.
  EXPECT_EQ(LineOf(screen, 6), "EXIT=0") << screen;
  EXPECT_EQ(LineOf(screen, 7), "PROMPT> x") << "the key stays for the shell\n" << screen;
  EXPECT_EQ(fs::file_size(stdout_file), 0u) << "nothing on standard output";
  ASSERT_NO_FATAL_FAILURE(ExpectTerminalRestored(pane));
}

TEST_P(TerminalColoursTest, CtrlCBreaksOffWithExitCode255AndKeepsWhatWasTyped) {
  Pane pane(90, 26, GetParam().colour_term);
  StartPlayer(pane);
  ASSERT_TRUE(Shows(pane, ShowsLogo));
  // A key ends the main display; Ctrl-C then breaks off the fade-out.
  pane.Type("y");
  pane.Press("C-c");
  ASSERT_TRUE(pane.WaitForExit()) << pane.Screen();
  ASSERT_TRUE(pane.WaitForText("PROMPT> y")) << pane.Screen();
  const std::string screen = pane.Screen();
  EXPECT_NE(LineOf(screen, kScrollerRow).find("^C"), std::string::npos) << screen;
  // "^C" and a new line leave the cursor on the row under it; the shell goes on under that.
  EXPECT_EQ(LineOf(screen, kScrollerRow + 2), "EXIT=255") << screen;
  EXPECT_EQ(LineOf(screen, kScrollerRow + 3), "PROMPT> y") << screen;
  pane.Press("BSpace");
  ASSERT_NO_FATAL_FAILURE(ExpectTerminalRestored(pane));
}

INSTANTIATE_TEST_SUITE_P(Colours, TerminalColoursTest,
                         ::testing::Values(ColourCase{"truecolor", "38;2;"},
                                           ColourCase{"", "38;5;"}),
                         [](const auto& info) {
                           return std::string(info.param.colour_term).empty() ? "Palette256"
                                                                              : "TrueColour";
                         });

// The key that ends the main display stays unread for the shell, so after it the player
// must no longer wait for typed input: the input is there, and every such wait would end at
// once. Its wake-ups are counted in a trace of its waits (strace): about one a frame through
// the fade-out and the credits, as before the key.
TEST(TerminalPlayTest, AfterTheKeyItWakesAboutOnceAFrame) {
  if (const std::string missing = testing_support::MissingPrograms({"strace"}); !missing.empty()) {
    GTEST_SKIP() << missing;
  }
  Pane pane(100, 30, "truecolor");
  const std::string trace = pane.File("waits");
  // LeakSanitizer cannot run in a traced process; the other tests check the leaks.
  pane.Run("ASAN_OPTIONS=detect_leaks=0 strace -qq -ttt -e trace=ppoll,ioctl -o " + Quoted(trace) +
           " " + PlayCommand() + "; echo EXIT=$?");
  ASSERT_TRUE(Shows(pane, ShowsLogo));
  pane.Type("x");
  ASSERT_TRUE(pane.WaitForExit()) << pane.Screen();
  EXPECT_NE(pane.Screen().find("EXIT=0"), std::string::npos) << pane.Screen();

  // Each line: seconds.microseconds, then the call. The key is seen when the count of typed
  // bytes first comes back above zero.
  std::ifstream lines(trace);
  double key_seen = 0, last = 0;
  int wake_ups = 0;
  for (std::string line; std::getline(lines, line);) {
    const double when = std::stod(line);
    last = when;
    if (key_seen == 0 && std::regex_search(line, std::regex("FIONREAD, \\[[1-9]"))) key_seen = when;
    if (key_seen > 0 && line.find(" ppoll(") != std::string::npos) ++wake_ups;
  }
  ASSERT_GT(key_seen, 0) << "the key was never seen in " << trace;
  // The player keeps pace with the display, so the time from the key to its end is the
  // number of frames it went through: 3.45 s of fade-out, credits and the closing wait.
  const double frames = (last - key_seen) * 70.086;
  EXPECT_GT(frames, 200);
  EXPECT_LT(wake_ups, 3 * frames) << wake_ups << " wake-ups in " << frames << " frames";
}

TEST(TerminalPlayTest, UnfitTerminalsAreLeftAloneWithExitCode1) {
  struct Case {
    int columns;
    int rows;
    const char* environment;
    const char* message;
  };
  const Case cases[] = {
      {70, 20, "", "flumox96: the terminal is 70x20, the intro needs at least 80x25"},
      {120, 24, "", "flumox96: the terminal is 120x24, the intro needs at least 80x25"},
      {79, 40, "", "flumox96: the terminal is 79x40, the intro needs at least 80x25"},
      {100, 30, "TERM=dumb ", "flumox96: the terminal (TERM=dumb) cannot place the cursor or show"},
  };
  for (const Case& test : cases) {
    Pane pane(test.columns, test.rows, "truecolor");
    pane.Run("echo BEFORE; " + std::string(test.environment) + PlayCommand() + "; echo EXIT=$?");
    ASSERT_TRUE(pane.WaitForExit()) << pane.Screen();
    const std::string screen = pane.Screen();
    EXPECT_NE(screen.find("BEFORE"), std::string::npos) << "the screen is not cleared\n" << screen;
    EXPECT_NE(screen.find(test.message), std::string::npos) << screen;
    EXPECT_NE(screen.find("EXIT=1"), std::string::npos) << screen;
    ASSERT_NO_FATAL_FAILURE(ExpectTerminalRestored(pane));
  }
}

TEST(TerminalPlayTest, ResizingShowsANoticeWhileTooSmallThenRedraws) {
  Pane pane(100, 30, "truecolor");
  StartPlayer(pane);
  ASSERT_TRUE(Shows(pane, ShowsMainDisplay));
  pane.Tmux("resize-window -t play -x 60 -y 20");
  ASSERT_TRUE(pane.WaitForText("needs a terminal of at least 80x25")) << pane.Screen();
  pane.Tmux("resize-window -t play -x 80 -y 25");
  ASSERT_TRUE(Shows(pane, ShowsMainDisplay));
  EXPECT_EQ(pane.Screen().find("needs a terminal"), std::string::npos);
  pane.Type(" ");
  ASSERT_TRUE(pane.WaitForText("EXIT=0")) << pane.Screen();
  EXPECT_EQ(LineOf(pane.Screen(), 0), TrimRight(testing_support::CreditLines()[0].text));
}

TEST(TerminalPlayTest, CtrlZStopsWithTheTerminalRestoredAndFgGoesOn) {
  Pane pane(100, 30, "truecolor");
  StartPlayer(pane);
  ASSERT_TRUE(Shows(pane, ShowsMainDisplay));
  pane.Press("C-z");
  ASSERT_TRUE(pane.WaitForText("Stopped")) << pane.Screen();
  ASSERT_NO_FATAL_FAILURE(ExpectTerminalRestored(pane));
  pane.Run("fg");
  ASSERT_TRUE(Shows(pane, ShowsMainDisplay));
  EXPECT_EQ(pane.Format("#{cursor_flag}"), "0") << "hidden again while playing";
  pane.Type("q");
  // A job that was stopped loses the rest of its command line, so the test asks for the
  // status itself; the status of fg is the player's.
  ASSERT_TRUE(pane.WaitForText("PROMPT> q")) << pane.Screen();
  pane.Press("BSpace");
  pane.Run("echo EXIT=$?");
  ASSERT_TRUE(pane.WaitForText("EXIT=0")) << pane.Screen();
  ASSERT_NO_FATAL_FAILURE(ExpectTerminalRestored(pane));
}

TEST(TerminalPlayTest, EndSignalsRestoreTheTerminalTakeTheTraceAwayAndEndAsTheSignal) {
  struct Case {
    int signal;
    const char* status;
  };
  for (const Case test : {Case{SIGTERM, "EXIT=143"}, Case{SIGHUP, "EXIT=129"},
                          Case{SIGUSR1, "EXIT=138"}, Case{SIGPIPE, "EXIT=141"}}) {
    Pane pane(100, 30, "truecolor");
    const std::string pid_file = pane.File("pid");
    const testing_support::TemporaryFolder trace_folder;
    pane.Run("sh -c " +
             Quoted("echo $$ >" + Quoted(pid_file) + "; exec " + PlayCommand() + " --trace " +
                    Quoted(trace_folder / "trace.csv")) +
             "; echo EXIT=$?");
    ASSERT_TRUE(Shows(pane, ShowsLogo));
    pid_t player = 0;
    std::ifstream(pid_file) >> player;
    ASSERT_GT(player, 0);
    kill(player, test.signal);
    ASSERT_TRUE(pane.WaitForExit()) << pane.Screen();
    const std::string screen = pane.Screen();
    // The shell's report comes under the picture, not over it.
    int row = 0;
    while (row < 30 && LineOf(screen, row) != test.status) ++row;
    EXPECT_GE(row, kTextRows) << screen;
    EXPECT_LT(row, 30) << screen;
    ASSERT_NO_FATAL_FAILURE(ExpectTerminalRestored(pane));
    EXPECT_EQ(trace_folder.Names(), std::vector<std::string>{}) << "the unfinished trace was left";
  }
}

TEST(TerminalPlayTest, WithoutATerminalOneLineAndExitCode1) {
  // A child process of the test runs in a session of its own, with no controlling terminal.
  const testing_support::Finished finished =
      testing_support::RunToEnd({FLUMOX96_PATH, "--terminal"});
  EXPECT_EQ(finished.exit_code, 1);
  EXPECT_TRUE(finished.error.starts_with("flumox96: no terminal to play in")) << finished.error;
  EXPECT_EQ(std::count(finished.error.begin(), finished.error.end(), '\n'), 1) << finished.error;
}

TEST(TerminalPlayTest, PlaysArtAndWordsOfOnesOwn) {
  Pane pane(80, 25, "truecolor");
  const std::string art = pane.File("own.ans");
  const std::string credits = pane.File("credits.txt");
  std::ofstream(art, std::ios::binary) << "\x1B[2J\x1B[3;20H\x1B[1;37mOUR OWN ART\x1B[0m";
  std::ofstream(credits) << "Our credits\nin two lines\n";
  pane.Run(PlayCommand() + " --art " + Quoted(art) + " --credits " + Quoted(credits) +
           " --message 'Our words'; echo EXIT=$?");
  ASSERT_TRUE(pane.WaitFor([&] {
    const std::string screen = pane.Screen();
    return LineOf(screen, 2).find("OUR OWN ART") == 19 &&
           LineOf(screen, kScrollerRow).find("Our words") != std::string::npos;
  })) << pane.Screen();
  pane.Type("x");
  ASSERT_TRUE(pane.WaitForExit()) << pane.Screen();
  const std::string screen = pane.Screen();
  EXPECT_EQ(LineOf(screen, 0), "Our credits") << screen;
  EXPECT_EQ(LineOf(screen, 1), "in two lines") << screen;
  EXPECT_EQ(LineOf(screen, 6), "EXIT=0") << screen;
}

// Started in the background, the player is stopped as it sets up the terminal, and plays
// once brought forward.
TEST(TerminalPlayTest, StartedInTheBackgroundItPlaysWhenBroughtForward) {
  Pane pane(100, 30, "truecolor");
  // With set -b the shell reports the stop at once rather than at its next prompt.
  pane.Run("set -b; " + PlayCommand() + " &");
  ASSERT_TRUE(pane.WaitForText("Stopped")) << pane.Screen();
  pane.Run("fg");
  ASSERT_TRUE(Shows(pane, ShowsMainDisplay));
  pane.Type("q");
  ASSERT_TRUE(pane.WaitForText("PROMPT> q")) << pane.Screen();
  pane.Press("BSpace");
  pane.Run("echo EXIT=$?");
  ASSERT_TRUE(pane.WaitForText("EXIT=0")) << pane.Screen();
  EXPECT_EQ(pane.Screen().find("cannot"), std::string::npos) << pane.Screen();
  ASSERT_NO_FATAL_FAILURE(ExpectTerminalRestored(pane));
}

}  // namespace
