// The credits roll-in and Ctrl-Break in every phase of the intro, on the model PC.
#include "intro/credits.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "helpers/intro_blocks_view.h"
#include "helpers/intro_run.h"
#include "own_intro/intro_blocks_in_place.h"
#include "own_intro/intro_data.h"
#include "platform/bios_data_area.h"
#include "platform/console.h"
#include "platform/video.h"

namespace {

using namespace platform::emulated;
using testing_support::IntroRun;

std::string Row(const Machine& machine, int row) {
  std::string text;
  for (int column = 0; column < 80; ++column)
    text += static_cast<char>(machine.TextMemory()[(row - 1) * 160 + column * 2]);
  return text;
}

std::string Line(int line) {
  return testing_support::CreditLines()[line].text;
}

// Returns rows 1 to 6 as they stand after credit step n, where each line of the credits in
// place shows its last n + 1 characters from column 1 on.
std::vector<std::string> ExpectedRows(int step) {
  std::vector<std::string> rows(6, std::string(80, ' '));
  for (int line = 0; line < 4; ++line) {
    const std::string text = Line(line);
    const std::string shown =
        static_cast<size_t>(step) + 1 >= text.size() ? text : text.substr(text.size() - (step + 1));
    rows[testing_support::CreditLines()[line].row - 1].replace(0, shown.size(), shown);
  }
  return rows;
}

struct Change {
  DotClock time;
  std::vector<std::string> rows;
};

// Rows 1 to 6 whenever they change after the mode set for the credits, from a run with a
// key waiting from the start. The mode set and the clearing come in the same instant as
// step 1, so changes[n] is step n.
std::vector<Change> CreditSteps(IntroRun& run) {
  run.machine.ScheduleKeyPress(0, scan_code::kSpace);
  bool text_mode_set = false;
  run.machine.SetInterruptObserver([&](uint8_t number, const platform::Registers& registers) {
    if (number == 0x10 && registers.ax == 0x0003) text_mode_set = true;
  });
  std::vector<Change> changes{Change{}};
  run.machine.SetSyncHandler([&](DotClock now) {
    if (!text_mode_set) return;
    std::vector<std::string> rows;
    for (int row = 1; row <= 6; ++row) rows.push_back(Row(run.machine, row));
    if (changes.size() == 1 || changes.back().rows != rows) changes.push_back({now, rows});
  });
  EXPECT_EQ(run.Run(), 0);
  return changes;
}

TEST(CreditsTest, LinesSlideInOneColumnPerThirtyMillisecondStep) {
  IntroRun run;
  std::vector<Change> changes = CreditSteps(run);
  // Steps 1 to 46 each change the screen; step 47 shows what step 46 showed.
  ASSERT_EQ(changes.size(), 47u);
  for (int step : {1, 2, 3, 5, 46})
    EXPECT_EQ(changes[step].rows, ExpectedRows(step)) << "step " << step;
  for (int step = 2; step <= 46; ++step) {
    EXPECT_NEAR(SecondsFromDots(changes[step].time - changes[step - 1].time), 0.030, 0.0015)
        << step;
  }
  // Steps 46 and 47 wait 30 ms each, and then the closing wait of one second follows.
  EXPECT_NEAR(SecondsFromDots(run.machine.Now() - changes[46].time), 1.060, 0.003);
  // The first non-blank character reaches column 1 at step 2, 2, 3 and 5.
  for (int line = 0; line < 4; ++line) {
    const int step = line < 2 ? 2 : line == 2 ? 3 : 5;
    const int row = testing_support::CreditLines()[line].row - 1;
    EXPECT_EQ(changes[step - 1].rows[row][0], ' ') << line;
    EXPECT_NE(changes[step].rows[row][0], ' ') << line;
  }
  // The credit text is light blue on the start-up background, and the rest of the row is in
  // the scroller's dark grey.
  EXPECT_EQ(run.machine.TextMemory()[1], 0x09);
  EXPECT_EQ(run.machine.TextMemory()[47 * 2 + 1], 0x08);
  EXPECT_EQ(run.machine.BiosWord(platform::bios_data::kCursorPositions), platform::Word(5, 0));
  EXPECT_TRUE(run.machine.GetCrtc().CursorEnabled());
  EXPECT_EQ(run.machine.BiosWord(platform::bios_data::kCursorShape), 0x0607);
}

// Started in monochrome mode 7, the intro's closing mode set to mode 3 moves the display from
// B000h back to B800h, and the credits show there. The whole intro from mode 7 is not run
// here: its polls of 3DAh, where nothing answers in that mode, wait out their limit on every
// line, and the run takes some 26 minutes of virtual time.
TEST(CreditsTest, ShowAfterAMonochromeStart) {
  MachineOptions options;
  options.adapter.start_mode = 7;
  Machine machine(options);
  MachineScope scope(machine);
  platform::RuntimeStartup();
  platform::ConsoleStartup();
  const auto shown_row = [&machine](int row) {
    Frame still;
    machine.RenderStill(still);
    std::string text;
    for (int column = 0; column < 80; ++column)
      text += static_cast<char>(still.Shown(column, row - 1).character);
    return text;
  };
  EXPECT_EQ(shown_row(1).substr(0, 4), "C:\\>") << "the prompt DOS left in B000h";
  platform::SetTextMode();
  intro::CreditsRoll();
  const std::vector<std::string> rows = ExpectedRows(46);
  for (int row = 1; row <= 6; ++row) EXPECT_EQ(shown_row(row), rows[row - 1]) << "row " << row;
}

TEST(CreditsTest, OtherLinesRollInForTheLongestLinesLength) {
  own_intro::IntroData data = own_intro::DecodeBlocks(assets::kDefaultIntroBlocks);
  data.credits = {"Short", "", "The longest of these lines", "Mid-length line"};
  const std::vector<uint8_t> blocks = own_intro::EncodeBlocks(data);
  const own_intro::IntroBlocksInPlace in_place(blocks);
  IntroRun run;
  const std::vector<Change> changes = CreditSteps(run);
  // There are 26 steps, the last two alike. Each line shows its own last n + 1 characters
  // and stands whole from its own next-to-last step on.
  ASSERT_EQ(changes.size(), 26u);
  for (const int step : {1, 4, 14, 25}) {
    EXPECT_EQ(changes[step].rows, ExpectedRows(step)) << "step " << step;
  }
  EXPECT_NEAR(SecondsFromDots(run.machine.Now() - changes[25].time), 0.060 + 1.0, 0.003);
}

// The credits are the lines of their source file as written, trailing blanks and all, so
// that the four lines slide in together; an address in them reaches nobody.
TEST(CreditsTest, LinesAreTheCreditsSourceOfEqualLengthWithOnlyReservedAddresses) {
  std::ifstream source(CREDITS_SOURCE_PATH);
  std::vector<std::string> lines;
  for (std::string line; std::getline(source, line);) lines.push_back(line);
  const std::vector<testing_support::CreditLine> credits = testing_support::CreditLines();
  ASSERT_EQ(credits.size(), lines.size()) << CREDITS_SOURCE_PATH;
  int addresses = 0;
  const std::regex address("[^ ]+@([^ ]+)");
  for (size_t at = 0; at < lines.size(); ++at) {
    EXPECT_EQ(credits[at].text, lines[at]) << at;
    EXPECT_EQ(lines[at].size(), 47u) << "line " << at + 1 << " of " << CREDITS_SOURCE_PATH;
    for (auto match = std::sregex_iterator(lines[at].begin(), lines[at].end(), address);
         match != std::sregex_iterator(); ++match, ++addresses) {
      EXPECT_TRUE(std::regex_search((*match)[1].str(), std::regex("\\.(example|invalid|test)$")))
          << match->str();
    }
  }
  EXPECT_GT(addresses, 0);
}

// Returns the palette level that explains every text colour entry of the DAC, or -1 if no
// level does.
int PaletteLevel(const Machine& machine) {
  Machine fresh;
  for (int level = 0; level <= 63; ++level) {
    bool matches = true;
    for (int entry = 1; entry < 64 && matches; ++entry) {
      const Colour& shown = machine.GetDac().entries[entry];
      const Colour& standard = fresh.GetDac().entries[entry];
      matches = shown.red == standard.red * level / 63 &&
                shown.green == standard.green * level / 63 &&
                shown.blue == standard.blue * level / 63;
    }
    if (matches) return level;
  }
  return -1;
}

TEST(CtrlBreakTest, EndsTheIntroAtTheNextTextOutputInEveryPhase) {
  struct Case {
    const char* phase;
    double key_at, break_at;
  };
  const Case cases[] = {{"warm-up", 5.0, 0.2},
                        {"fade-in", 5.0, 0.7},
                        {"main display", 5.0, 1.5},
                        {"fade-out", 1.5, 1.9},
                        {"credits", 1.0, 2.6}};
  for (const Case& c : cases) {
    IntroRun run;
    run.machine.ScheduleKeyPress(*DotsFromSeconds(c.key_at), scan_code::kSpace);
    run.machine.ScheduleCtrlBreak(*DotsFromSeconds(c.break_at));
    bool text_mode_set = false;
    run.machine.SetInterruptObserver([&](uint8_t number, const platform::Registers& registers) {
      if (number == 0x10 && registers.ax == 0x0003) text_mode_set = true;
    });
    EXPECT_EQ(run.Run(), 255) << c.phase;
    EXPECT_EQ(run.machine.KeysWaiting(), 0) << c.phase;
    const bool in_credits = std::string(c.phase) == "credits";
    EXPECT_EQ(text_mode_set, in_credits) << c.phase;
    if (in_credits) {
      // The line written last ends with a line end; "^C" follows at column 1, and the
      // closing second never comes.
      bool caret_found = false;
      for (int row : {2, 3, 5, 6}) caret_found |= Row(run.machine, row).starts_with("^C");
      EXPECT_TRUE(caret_found);
      EXPECT_LT(SecondsFromDots(run.machine.Now()) - c.break_at, 0.05);
      EXPECT_NE(Row(run.machine, 1).substr(0, 47), Line(0));
    } else {
      // The row shows the scroller's first band and then "^C"; the logo, the hidden
      // cursor and the faded palette stay as they were.
      EXPECT_EQ(Row(run.machine, 20).substr(17, 2), "^C") << c.phase;
      EXPECT_FALSE(run.machine.GetCrtc().CursorEnabled()) << c.phase;
      for (int cell = 0; cell < 80 * 19; ++cell) {
        ASSERT_EQ(run.machine.TextMemory()[cell * 2], assets::LogoCells()[cell * 2])
            << c.phase << " cell " << cell;
      }
      const int level = PaletteLevel(run.machine);
      EXPECT_GE(level, 0) << c.phase;
      EXPECT_LT(level, 63) << c.phase;
    }
  }
}

}  // namespace
