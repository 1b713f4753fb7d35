#include "platform/console.h"

#include "platform/bios_data_area.h"
#include "platform/machine.h"
#include "platform/system_state.h"
#include "platform/video.h"

// The bounds of the section that holds every variable of the system.
extern "C" char __start_system_state[];
extern "C" char __stop_system_state[];

namespace platform {

SYSTEM_STATE uint8_t TextAttribute;

namespace {

SYSTEM_STATE uint8_t WindowColumns;
SYSTEM_STATE uint8_t WindowRows;
SYSTEM_STATE uint32_t SpinStepsPerMillisecond;
// Set by the Ctrl-Break handler, in interrupt context.
SYSTEM_STATE volatile uint8_t BreakPending;

constexpr uint32_t kCalibrationStep = 16;
// Ends the calibration even if the timer never ticks.
constexpr uint32_t kCalibrationLimit = 1u << 30;

// Redzones of the sanitized build lie between the variables; they are cleared too.
[[gnu::no_sanitize_address]] void ClearSystemState() {
  for (volatile char* at = __start_system_state; at < __stop_system_state; ++at) *at = 0;
}

uint8_t TickLowByte() {
  return ReadMemoryByte(kBiosDataSegment, bios_data::kTickCount);
}

// Counts the loop steps of one timer tick (65536 / 1193182 s = 54.925 ms), starting on a
// tick edge, and turns them into steps per millisecond without overflowing 32 bits.
void CalibrateWait() {
  uint8_t tick = TickLowByte();
  for (uint32_t steps = 0; TickLowByte() == tick && steps < kCalibrationLimit;
       steps += kCalibrationStep) {
    SpinDelay(kCalibrationStep);
  }
  tick = TickLowByte();
  uint32_t steps = 0;
  while (TickLowByte() == tick && steps < kCalibrationLimit) {
    SpinDelay(kCalibrationStep);
    steps += kCalibrationStep;
  }
  // 54.925 ms = 2197 / 40 ms.
  SpinStepsPerMillisecond = steps / 2197 * 40 + steps % 2197 * 40 / 2197;
  if (SpinStepsPerMillisecond == 0) SpinStepsPerMillisecond = 1;
}

void OnBreak() {
  BreakPending = 1;
}

// The BIOS keeps the cursor of page 0, the page shown, in its data area.
uint16_t CursorPosition() {
  return ReadMemoryWord(kBiosDataSegment, bios_data::kCursorPositions);
}

void MoveCursor(uint8_t column, uint8_t row) {
  Registers registers;
  registers.ax = 0x0200;
  registers.dx = Word(row, column);
  CallInterrupt(0x10, registers);
}

// The text memory of the mode in use, which a mode set after the start-up may change: a VGA
// started in monochrome mode 7 shows B000h until the closing mode set to mode 3.
uint16_t TextSegment() {
  return ReadMemoryByte(kBiosDataSegment, bios_data::kVideoMode) == 7 ? kMonochromeTextSegment
                                                                      : kTextSegment;
}

uint16_t CellOffset(uint8_t column, uint8_t row) {
  return static_cast<uint16_t>((row * WindowColumns + column) * 2);
}

void ScrollUp() {
  const uint16_t segment = TextSegment();
  for (uint8_t row = 1; row < WindowRows; ++row) {
    for (uint8_t column = 0; column < WindowColumns; ++column) {
      WriteMemoryWord(segment, CellOffset(column, row - 1),
                      ReadMemoryWord(segment, CellOffset(column, row)));
    }
  }
  for (uint8_t column = 0; column < WindowColumns; ++column) {
    WriteMemoryWord(segment, CellOffset(column, WindowRows - 1), Word(TextAttribute, ' '));
  }
}

void PutCharacters(const ShortString& text) {
  const uint16_t position = CursorPosition();
  uint8_t column = Low(position);
  uint8_t row = High(position);
  uint8_t at = 0;
  while (at < text.length) {
    const char character = text.characters[at];
    if (character == '\r') {
      column = 0;
      ++at;
    } else if (character == '\n') {
      ++row;
      ++at;
    } else {
      // The characters up to a control character or the end of the row go into
      // consecutive cells in one go.
      const uint8_t room = static_cast<uint8_t>(WindowColumns - column);
      const uint8_t end = text.length - at < room ? text.length : static_cast<uint8_t>(at + room);
      const auto run =
          static_cast<uint8_t>(WriteTextRun(TextSegment(), CellOffset(column, row), TextAttribute,
                                            &text.characters[at], static_cast<uint16_t>(end - at)));
      at = static_cast<uint8_t>(at + run);
      column = static_cast<uint8_t>(column + run);
      if (column >= WindowColumns) {
        column = 0;
        ++row;
      }
    }
    if (row >= WindowRows) {
      ScrollUp();
      row = WindowRows - 1;
    }
  }
  MoveCursor(column, row);
}

// Runs after every text write: a Ctrl-Break since the last one ends the program here. Writes
// into text memory cannot fail, so there is no other error to report.
void CheckOutput() {
  if (BreakPending == 0) return;
  while (KeyWaiting()) {
    Registers registers;
    registers.ax = 0x0000;
    CallInterrupt(0x16, registers);
  }
  PutCharacters(MakeShortString("^C\r\n"));
  ExitProgram(255);
}

}  // namespace

void RuntimeStartup() {
  ClearSystemState();
  SaveVectors();
}

void ConsoleStartup() {
  Registers registers;
  registers.ax = 0x0F00;
  CallInterrupt(0x10, registers);
  uint8_t mode = Low(registers.ax);
  if (mode > 3 && mode != 7) {
    SetTextMode();
    mode = 3;
  }
  WindowColumns = ReadMemoryByte(kBiosDataSegment, bios_data::kColumns);
  // A BIOS older than the EGA leaves the rows byte at 0: its screens have 25 rows.
  const uint8_t rows_minus_one = ReadMemoryByte(kBiosDataSegment, bios_data::kRowsMinusOne);
  WindowRows = rows_minus_one == 0 ? 25 : static_cast<uint8_t>(rows_minus_one + 1);

  registers = Registers{};
  registers.ax = 0x0800;
  CallInterrupt(0x10, registers);
  TextAttribute = High(registers.ax) & 0x7F;

  CalibrateWait();
  InstallBreakHandler(&OnBreak);
}

void PlaceCursor(int16_t column, int16_t row) {
  if (column < 1 || column > WindowColumns || row < 1 || row > WindowRows) return;
  MoveCursor(static_cast<uint8_t>(column - 1), static_cast<uint8_t>(row - 1));
}

void SetTextColour(uint8_t colour) {
  TextAttribute = static_cast<uint8_t>((TextAttribute & 0x70) | (colour & 0x0F));
}

void WriteText(const ShortString& text) {
  PutCharacters(text);
  CheckOutput();
}

void WriteTextLine(const ShortString& text) {
  PutCharacters(text);
  PutCharacters(MakeShortString("\r\n"));
  CheckOutput();
}

// The window is the whole screen, so its cells follow one another.
void ClearWindow() {
  FillTextCells(TextSegment(), 0, Word(TextAttribute, ' '),
                static_cast<uint16_t>(WindowRows * WindowColumns));
  PlaceCursor(1, 1);
}

void WaitMilliseconds(uint16_t milliseconds) {
  for (; milliseconds > 0; --milliseconds) SpinDelay(SpinStepsPerMillisecond);
}

bool KeyWaiting() {
  Registers registers;
  registers.ax = 0x0100;
  CallInterrupt(0x16, registers);
  return (registers.flags & kZeroFlag) == 0;
}

ShortString SliceText(const ShortString& text, int16_t index, int16_t count) {
  if (index < 1) index = 1;
  const int16_t available = static_cast<int16_t>(text.length - index + 1);
  if (count > available) count = available;
  // Only the characters up to the length are ever read: the rest need not be cleared.
  ShortString slice = ShortString::Unfilled();
  slice.length = count > 0 ? static_cast<uint8_t>(count) : 0;
  if (slice.length > 0) {
    __builtin_memcpy(slice.characters, &text.characters[index - 1], slice.length);
  }
  return slice;
}

void ExitProgram(uint8_t exit_code) {
  RestoreVectors();
  EndProgram(exit_code);
}

}  // namespace platform
