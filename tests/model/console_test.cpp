// The console runtime on the model PC: text output, the window, waits, the key test,
// slices, the break path and the start-up's clearing of every variable.
#include "platform/console.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/bios_data_area.h"
#include "platform/emulated/machine/machine.h"
#include "platform/video.h"

// The linker defines these two symbols at the ends of the section system_state; only their
// addresses are used.
extern "C" char __start_system_state[];
extern "C" char __stop_system_state[];

namespace {

using namespace platform;
using namespace platform::emulated;

// A started console on a fresh model PC, with the cursor and attribute as given.
class ConsoleTest : public ::testing::Test {
 protected:
  // The order matters: RuntimeStartup zeroes the variables, TextAttribute among them, and
  // ConsoleStartup then takes the attribute from the screen. The other way round the attribute
  // would be lost.
  void SetUp() override {
    RuntimeStartup();
    ConsoleStartup();
  }

  // Reads the characters straight from text memory, two bytes a cell with the character first: row
  // 2, column 1 is cell 80, byte 160. A count that runs past column 80 goes on into the next row.
  std::string Row(int row, int from_column = 1, int count = 80) const {
    std::string text;
    for (int column = from_column; column < from_column + count; ++column) {
      text += static_cast<char>(machine_.TextMemory()[((row - 1) * 80 + column - 1) * 2]);
    }
    return text;
  }
  // Takes the column first, as PlaceCursor does, while Row takes the row first.
  uint8_t AttributeAt(int column, int row) const {
    return machine_.TextMemory()[((row - 1) * 80 + column - 1) * 2 + 1];
  }
  // The BIOS keeps the column in the low byte and the row in the high byte, both from 0; the pair
  // is (column, row) from 1.
  std::pair<int, int> Cursor() const {
    const uint16_t position = machine_.BiosWord(bios_data::kCursorPositions);
    return {Low(position) + 1, High(position) + 1};
  }

  // Declared before the scope that refers to it, so the machine is built first and destroyed last.
  Machine machine_;
  MachineScope scope_{machine_};
};

TEST(ConsoleRuntimeTest, TextAttributeComesFromTheCellUnderTheCursorWithoutBlink) {
  Machine machine;
  MachineScope scope(machine);
  // 9Eh is blink (80h), background 1 and foreground Eh; without blink it is the 1Eh expected
  // below.
  machine.WriteMemory(0xB8000 + 4 * 2 + 1, 0x9E);  // the cell after the prompt
  RuntimeStartup();
  ConsoleStartup();
  EXPECT_EQ(TextAttribute, 0x1E);
  // Only the foreground changes: 1Eh becomes 19h, with background 1 kept.
  SetTextColour(9);
  EXPECT_EQ(TextAttribute, 0x19);
}

TEST_F(ConsoleTest, WritesWrapScrollAndFollowCarriageReturnAndLineFeed) {
  SetTextColour(0x0C);
  // A and B fill columns 79 and 80, so C wraps to row 2 and leaves the cursor in column 2.
  PlaceCursor(79, 1);
  WriteText(MakeShortString("ABC"));
  EXPECT_EQ(Row(1, 79, 2), "AB");
  EXPECT_EQ(Row(2, 1, 1), "C");
  EXPECT_EQ(AttributeAt(79, 1), 0x0C);
  EXPECT_EQ(Cursor(), std::make_pair(2, 2));

  // From column 2, x and y take columns 2 and 3; the carriage return brings Z over the C in column
  // 1. The line feed keeps the column, so Q lands in column 2 of row 3.
  WriteText(MakeShortString("xy\rZ\nQ"));
  EXPECT_EQ(Row(2, 1, 4), "Zxy ");
  EXPECT_EQ(Row(3, 1, 3), " Q ");
  EXPECT_EQ(Cursor(), std::make_pair(3, 3));
  WriteTextLine(MakeShortString("!"));
  EXPECT_EQ(Cursor(), std::make_pair(1, 4));

  // Past the last row the window scrolls up one row, blank in the text attribute.
  PlaceCursor(1, 25);
  // The line end in row 25 moves everything up one row: "bottom" to row 24 and the "Zxy" of row 2
  // to row 1, while the cursor stays in row 25.
  WriteText(MakeShortString("bottom"));
  WriteTextLine(MakeShortString(""));
  EXPECT_EQ(Row(24, 1, 6), "bottom");
  EXPECT_EQ(Row(1, 79, 2), "  ");
  EXPECT_EQ(Row(1, 1, 3), "Zxy");
  EXPECT_EQ(Row(25), std::string(80, ' '));
  EXPECT_EQ(AttributeAt(1, 25), 0x0C);
  EXPECT_EQ(Cursor(), std::make_pair(1, 25));
}

TEST_F(ConsoleTest, PlaceCursorOutsideTheWindowChangesNothing) {
  PlaceCursor(8, 20);
  // One step past each edge, and both negative: the call is ignored as a whole, not clamped to the
  // nearest cell.
  for (auto [column, row] : {std::pair{0, 1}, {81, 1}, {1, 0}, {1, 26}, {-3, -3}}) {
    PlaceCursor(static_cast<int16_t>(column), static_cast<int16_t>(row));
    EXPECT_EQ(Cursor(), std::make_pair(8, 20)) << column << "," << row;
  }
  PlaceCursor(80, 25);
  EXPECT_EQ(Cursor(), std::make_pair(80, 25));
  // The CRTC counts cells from 0, so the last one is 1999; the hardware cursor must follow the
  // BIOS position.
  EXPECT_EQ(machine_.GetCrtc().cursor_location, 24 * 80 + 79);
}

TEST_F(ConsoleTest, ClearWindowFillsWithTheAttributeAndHomesTheCursor) {
  SetTextColour(0x0E);
  ClearWindow();
  EXPECT_EQ(Row(1), std::string(80, ' '));
  EXPECT_EQ(Row(25), std::string(80, ' '));
  EXPECT_EQ(AttributeAt(1, 1), 0x0E);
  EXPECT_EQ(AttributeAt(80, 25), 0x0E);
  EXPECT_EQ(Cursor(), std::make_pair(1, 1));
}

// Text goes into the text memory of the mode in use when it is written: a mode set after the
// start-up moves it from B000h (monochrome) to B800h.
TEST(ConsoleRuntimeTest, TextGoesIntoTheTextMemoryOfTheModeInUse) {
  struct Case {
    uint8_t start_mode;
    bool mode_set;
    uint32_t text_memory;
  };
  const Case cases[] = {
      {0x07, false, 0xB0000},
      {0x07, true, 0xB8000},
      {0x03, false, 0xB8000},
      {0x03, true, 0xB8000},
  };
  for (const Case& c : cases) {
    MachineOptions options;
    options.adapter.start_mode = c.start_mode;
    Machine machine(options);
    MachineScope scope(machine);
    RuntimeStartup();
    ConsoleStartup();
    if (c.mode_set) SetTextMode();
    PlaceCursor(3, 2);
    WriteText(MakeShortString("Hi"));
    // "Hi" starts at column 3 of row 2, byte 164 of text memory. The clearing must blank it there
    // and home the cursor, so that "Yo" starts at byte 0.
    ClearWindow();
    WriteText(MakeShortString("Yo"));
    const uint32_t row_2 = c.text_memory + 80 * 2;
    const std::string where =
        "start mode " + std::to_string(c.start_mode) + (c.mode_set ? " then mode 3" : "");
    EXPECT_EQ(machine.ReadMemory(c.text_memory), 'Y') << where;
    EXPECT_EQ(machine.ReadMemory(c.text_memory + 2), 'o') << where;
    EXPECT_EQ(machine.ReadMemory(row_2 + 4), ' ') << where << ": the clearing missed the text";
  }
}

TEST_F(ConsoleTest, SliceTextClampsItsIndexAndCount) {
  const ShortString text = MakeShortString("abcdef");
  struct Case {
    int16_t index, count;
    const char* slice;
  };
  // An index below 1 counts as 1 without shortening the count: (0, 2) gives "ab", not "a". A count
  // past the end is cut to what is left, and an index past the end or a count of 0 or less gives
  // an empty string.
  const Case cases[] = {{1, 3, "abc"}, {4, 10, "def"},    {0, 2, "ab"}, {-5, 2, "ab"},
                        {6, 1, "f"},   {7, 1, ""},        {200, 5, ""}, {2, 0, ""},
                        {2, -4, ""},   {1, 255, "abcdef"}};
  for (const Case& c : cases) {
    const ShortString slice = SliceText(text, c.index, c.count);
    EXPECT_EQ(std::string(slice.characters, slice.length), c.slice) << c.index << "," << c.count;
  }
}

TEST_F(ConsoleTest, WaitsAreCalibratedMilliseconds) {
  for (uint16_t milliseconds : {0, 8, 30, 1000}) {
    const DotClock before = machine_.Now();
    WaitMilliseconds(milliseconds);
    // The tolerance is 0.2 percent plus 0.01 ms: 2.01 ms for a wait of 1000, and 0.01 ms for a
    // wait of 0.
    EXPECT_NEAR(SecondsFromDots(machine_.Now() - before) * 1000, milliseconds,
                milliseconds * 0.002 + 0.01);
  }
}

TEST_F(ConsoleTest, KeyWaitingLeavesTheKeyInTheBuffer) {
  EXPECT_FALSE(KeyWaiting());
  machine_.PressKey(scan_code::kSpace);
  machine_.Idle(1000);
  EXPECT_TRUE(KeyWaiting());
  // Asked twice, since a test that took the key out would answer false the second time.
  EXPECT_TRUE(KeyWaiting());
  EXPECT_EQ(machine_.KeysWaiting(), 1);
}

TEST(ConsoleRuntimeTest, CtrlBreakEndsTheProgramAtTheNextWriteWithCaretC) {
  Machine machine;
  const int exit_code = RunProgram(machine, [] {
    RuntimeStartup();
    ConsoleStartup();
    PlaceCursor(8, 20);
    WriteText(MakeShortString("before"));
    // This key is never read, so the empty buffer at the end shows that the break path discards
    // waiting keys.
    CurrentMachine().PressKey(scan_code::kSpace);
    CurrentMachine().PressCtrlBreak();
    WaitMilliseconds(1);
    // The break takes effect only once this text is out: "after" appears, then ^C, and neither
    // "never" nor the exit with code 0 is reached.
    WriteText(MakeShortString("after"));
    WriteText(MakeShortString("never"));
    ExitProgram(0);
  });
  EXPECT_EQ(exit_code, 255);
  const char* text = reinterpret_cast<const char*>(machine.TextMemory());
  std::string row_20;
  for (int column = 0; column < 80; ++column) row_20 += text[(19 * 80 + column) * 2];
  EXPECT_EQ(row_20.substr(7, 14), "beforeafter^C ");
  // Row 20 from 0 is the line below the text: the cursor ends at its start.
  EXPECT_EQ(machine.BiosWord(bios_data::kCursorPositions), Word(20, 0));
  EXPECT_EQ(machine.KeysWaiting(), 0);
}

// The sanitized build puts redzones between the variables: these walk over them.
[[gnu::no_sanitize_address]] void FillSystemState(char value) {
  // Volatile keeps these as single byte stores; a memset made of the loop would be checked by the
  // sanitizer after all.
  for (volatile char* at = __start_system_state; at < __stop_system_state; ++at) *at = value;
}
[[gnu::no_sanitize_address]] size_t NonZeroSystemStateBytes() {
  size_t count = 0;
  for (volatile char* at = __start_system_state; at < __stop_system_state; ++at) count += *at != 0;
  return count;
}

TEST(ConsoleRuntimeTest, RuntimeStartupClearsEveryVariable) {
  Machine machine;
  MachineScope scope(machine);
  // An empty range would let the zero count below pass without testing anything.
  ASSERT_LT(__start_system_state, __stop_system_state);
  FillSystemState(static_cast<char>(0xA5));
  // Shows that TextAttribute lies inside the filled range, so its later 0 comes from the start-up.
  EXPECT_EQ(TextAttribute, 0xA5);
  RuntimeStartup();
  EXPECT_EQ(NonZeroSystemStateBytes(), 0u);
  EXPECT_EQ(TextAttribute, 0);
}

}  // namespace
