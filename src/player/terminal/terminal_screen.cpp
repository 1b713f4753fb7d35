/*
 * Turns frames of text cells into the escape sequences that make a terminal show them. Update gets
 * each cell's look from LookOfCell, compares it with the look last sent and, where they differ,
 * moves the cursor, sets the colours and appends the glyph. The record of looks, colours and
 * cursor follows the appended bytes, so these must reach the terminal complete and in order, and
 * Invalidate is needed after anything else has written there. SizeNotice works apart from that
 * record.
 */
#include "player/terminal/terminal_screen.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <vector>

#include "own_intro/cp437.h"

namespace player {

using namespace platform::emulated;

namespace {

constexpr std::string_view kBeginSynchronized = "\x1b[?2026h";
constexpr std::string_view kEndSynchronized = "\x1b[?2026l";
constexpr char32_t kUpperHalfBlock = U'\u2580';
constexpr int kHalfLines = kCellHeight / 2;

// Which of its two colours each half of a cell shows, for the characters that are areas of
// colour, which a terminal can show however the bars run behind them: the blanks, the full
// block and the half blocks. (The font's half blocks split at line 7 or 9, not 8.)
struct Halves {
  bool solid = false;
  bool top_foreground = false;
  bool bottom_foreground = false;
};

constexpr Halves HalvesOf(uint8_t character) {
  switch (character) {
    case 0x00:
    case 0x20:
    case 0xFF:
      return {true, false, false};
    case 0xDB:
      return {true, true, true};
    case 0xDC:
      return {true, false, true};
    case 0xDF:
      return {true, true, false};
    default:
      return {};
  }
}

// The mean of each text colour over the upper and over the lower half of one text row's
// scan lines. The cells of a row share those lines and mostly their colours, so each mean is
// worked out once, when a cell first asks for it.
class HalfMeans {
 public:
  HalfMeans(const Frame& frame, int row) : frame_(frame), top_line_(row * kCellHeight) {}

  // The colour's bit in `known_` tells a finished mean from an empty slot, as a mean of 0 is
  // itself a valid colour, black. `half` is 0 or 1 and `colour` 0 to 15, the bounds of the arrays.
  uint32_t Of(int half, int colour) {
    const uint16_t bit = static_cast<uint16_t>(1u << colour);
    if ((known_[half] & bit) == 0) {
      means_[half][colour] = Mean(top_line_ + half * kHalfLines, colour);
      known_[half] |= bit;
    }
    return means_[half][colour];
  }

 private:
  uint32_t Mean(int first_line, int colour) const {
    uint32_t sums[3] = {0, 0, 0};
    for (int line = first_line; line < first_line + kHalfLines; ++line) {
      const uint32_t rgb = frame_.line_colours[line][colour];
      sums[0] += (rgb >> 16) & 0xFF;
      sums[1] += (rgb >> 8) & 0xFF;
      sums[2] += rgb & 0xFF;
    }
    // Adding half the divisor rounds to the nearest instead of down: over 8 lines a sum of 12
    // gives (12 + 4) / 8 = 2.
    auto mean = [](uint32_t sum) { return (sum + kHalfLines / 2) / kHalfLines; };
    return (mean(sums[0]) << 16) | (mean(sums[1]) << 8) | mean(sums[2]);
  }

  const Frame& frame_;
  const int top_line_;
  uint16_t known_[2] = {0, 0};
  uint32_t means_[2][16] = {};
};

TerminalColour ToTerminal(uint32_t rgb, ColourMode mode) {
  return mode == ColourMode::kTrueColour ? rgb : Xterm256Colour(rgb);
}

// Twelve characters hold any 32-bit value (at most ten digits), so the conversion's error code is
// not looked at.
void AppendNumber(unsigned value, std::string& out) {
  char digits[12];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

// A count of 1 is left out because the terminal assumes it: one step forward is ESC [ C, three are
// ESC [ 3 C.
std::string CursorSequence(unsigned count, char command) {
  std::string sequence = "\x1b[";
  if (count != 1) AppendNumber(count, sequence);
  sequence += command;
  return sequence;
}

// Terminals count from 1 and take a missing column as the first: column 0 of row 4 gives ESC [ 5
// H, column 13 gives ESC [ 5 ; 14 H.
std::string CursorPosition(int column, int row) {
  std::string sequence = "\x1b[";
  AppendNumber(static_cast<unsigned>(row + 1), sequence);
  if (column > 0) {
    sequence += ';';
    AppendNumber(static_cast<unsigned>(column + 1), sequence);
  }
  sequence += 'H';
  return sequence;
}

int Distance(uint32_t a, uint32_t b) {
  int total = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int difference =
        static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    total += difference * difference;
  }
  return total;
}

}  // namespace

uint8_t Xterm256Colour(uint32_t rgb) {
  constexpr int kCubeLevels[6] = {0, 95, 135, 175, 215, 255};
  // This finds the nearest level of one component, as the cube's levels are not evenly
  // spaced.
  auto cube_index = [](int value) { return value < 48 ? 0 : value < 115 ? 1 : (value - 35) / 40; };
  const int red = (rgb >> 16) & 0xFF;
  const int green = (rgb >> 8) & 0xFF;
  const int blue = rgb & 0xFF;
  // The index changes midway between two levels: 47 goes to level 0 and 48 to 95. From 115 on the
  // levels lie 40 apart, so 154 gives index 2 (135) and 155 gives index 3 (175).
  const int r = cube_index(red);
  const int g = cube_index(green);
  const int b = cube_index(blue);
  const uint32_t cube = (static_cast<uint32_t>(kCubeLevels[r]) << 16) |
                        (static_cast<uint32_t>(kCubeLevels[g]) << 8) |
                        static_cast<uint32_t>(kCubeLevels[b]);
  // Greys run 8, 18, ... 238.
  const int grey_index = std::clamp((red + green + blue) / 3 - 3, 0, 230) / 10;
  const uint32_t grey_level = static_cast<uint32_t>(8 + 10 * grey_index);
  const uint32_t grey = (grey_level << 16) | (grey_level << 8) | grey_level;
  // A tie goes to the cube. For 0x808080 the cube offers 135 and the ramp 8 + 10 * 12 = 128, an
  // exact match, so the result is 232 + 12 = 244. Black stays with the cube, as entry 16.
  if (Distance(rgb, grey) < Distance(rgb, cube)) return static_cast<uint8_t>(232 + grey_index);
  return static_cast<uint8_t>(16 + 36 * r + 6 * g + b);
}

namespace {

CellLook LookOfCell(const Frame& frame, int column, int row, ColourMode mode, HalfMeans& means) {
  const ShownCell cell = frame.Shown(column, row);
  const uint8_t character = cell.character;
  const int foreground = cell.foreground;
  const int background = cell.background;

  const Halves halves = HalvesOf(character);
  if (halves.solid) {
    const TerminalColour top =
        ToTerminal(means.Of(0, halves.top_foreground ? foreground : background), mode);
    const TerminalColour bottom =
        ToTerminal(means.Of(1, halves.bottom_foreground ? foreground : background), mode);
    // Halves that come out equal, perhaps only once reduced to the palette, become a blank without
    // a foreground, so SetColours has one colour less to send.
    if (top == bottom) return {U' ', kNoColour, bottom};
    return {kUpperHalfBlock, top, bottom};
  }
  // Any other character gets one ink and one paper for the whole cell, taken from the first scan
  // line of its lower half. Colour changes on the cell's other lines do not show.
  const auto& middle = frame.line_colours[row * kCellHeight + kHalfLines];
  const TerminalColour ink = ToTerminal(middle[foreground], mode);
  const TerminalColour paper = ToTerminal(middle[background], mode);
  if (ink == paper) return {U' ', kNoColour, paper};
  return {own_intro::kCp437ToUnicode[character], ink, paper};
}

}  // namespace

CellLook LookOfCell(const Frame& frame, int column, int row, ColourMode mode) {
  HalfMeans means(frame, row);
  return LookOfCell(frame, column, row, mode, means);
}

void TerminalScreen::Update(const Frame& frame, std::string& out) {
  bool begun = false;
  if (clear_) {
    // In the same update as the redraw, so the empty screen never shows.
    out += kBeginSynchronized;
    out += "\x1b[0m\x1b[H\x1b[2J";
    begun = true;
    clear_ = false;
  }
  for (int row = 0; row < kTextRows; ++row) {
    HalfMeans means(frame, row);
    for (int column = 0; column < kTextColumns; ++column) {
      const CellLook look = LookOfCell(frame, column, row, mode_, means);
      std::optional<CellLook>& shown = shown_[row * kTextColumns + column];
      // An empty entry equals no look, so after Invalidate every cell is drawn.
      if (shown == look) continue;
      if (!begun) {
        out += kBeginSynchronized;
        begun = true;
      }
      MoveTo(column, row, out);
      SetColours(look, out);
      own_intro::AppendUtf8(look.glyph, out);
      shown = look;
      // After the last column a terminal of exactly 80 columns waits to wrap: the cursor
      // is best treated as lost.
      cursor_column_ = column + 1 < kTextColumns ? column + 1 : -1;
    }
  }
  if (begun) out += kEndSynchronized;
}

void TerminalScreen::Invalidate() {
  shown_.fill(std::nullopt);
  foreground_.reset();
  background_.reset();
  cursor_column_ = -1;
  cursor_row_ = -1;
  clear_ = true;
}

// The reset and the line feed, which may scroll the terminal, make the remembered colours and
// cursor place untrue, so they become unknown. The record of cells stays as it was: drawing again
// after other output needs Invalidate first.
std::string TerminalScreen::Leave(int row) {
  std::string out = "\x1b[0m" + CursorPosition(0, row) + "\r\n";
  foreground_.reset();
  background_.reset();
  cursor_column_ = -1;
  cursor_row_ = -1;
  return out;
}

// A move to the right within the row can be sent as a relative step when that is shorter. From
// column 10 to 13 in row 4, the full position takes 7 bytes and ESC [ 3 C only 4. When the
// cursor's column is unknown (-1), the full position is sent.
void TerminalScreen::MoveTo(int column, int row, std::string& out) {
  if (cursor_row_ == row && cursor_column_ == column) return;
  std::string move = CursorPosition(column, row);
  if (cursor_row_ == row && cursor_column_ >= 0 && column > cursor_column_) {
    const std::string forward = CursorSequence(static_cast<unsigned>(column - cursor_column_), 'C');
    const std::string to_column = CursorSequence(static_cast<unsigned>(column + 1), 'G');
    if (forward.size() < move.size()) move = forward;
    if (to_column.size() < move.size()) move = to_column;
  }
  out += move;
  cursor_column_ = column;
  cursor_row_ = row;
}

// A look without a foreground leaves the terminal's foreground alone, and `foreground_` with it,
// so a later glyph in the same ink needs no new colour.
void TerminalScreen::SetColours(const CellLook& look, std::string& out) {
  const bool foreground = look.foreground != kNoColour && foreground_ != look.foreground;
  const bool background = background_ != look.background;
  if (!foreground && !background) return;
  out += "\x1b[";
  if (foreground) AppendColour(38, look.foreground, out);
  if (foreground && background) out += ';';
  if (background) AppendColour(48, look.background, out);
  out += 'm';
  if (foreground) foreground_ = look.foreground;
  background_ = look.background;
}

// Appends the parameters only; SetColours puts ESC [ before them and m after. Foreground 0xFF8000
// gives 38;2;255;128;0 in true colour, and background entry 244 gives 48;5;244.
void TerminalScreen::AppendColour(int selector, TerminalColour colour, std::string& out) const {
  AppendNumber(static_cast<unsigned>(selector), out);
  if (mode_ == ColourMode::kPalette256) {
    out += ";5;";
    AppendNumber(colour, out);
    return;
  }
  out += ";2;";
  AppendNumber((colour >> 16) & 0xFF, out);
  out += ';';
  AppendNumber((colour >> 8) & 0xFF, out);
  out += ';';
  AppendNumber(colour & 0xFF, out);
}

std::string SizeNotice(int columns, int rows) {
  std::string size = std::to_string(columns) + "x" + std::to_string(rows);
  const std::string words = "flumox96 needs a terminal of at least " +
                            std::to_string(kTextColumns) + "x" + std::to_string(kTextRows) +
                            " (this one is " + size + ")";
  // Greedy wrapping, so even a very narrow terminal shows the whole notice.
  const size_t width = static_cast<size_t>(std::max(columns, 1));
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < words.size()) {
    size_t end = words.size();
    if (end - start > width) {
      // The search starts one place past a full line, so a word that ends exactly at the edge
      // still fits. At width 10 the first break is the blank at 8, which leaves "flumox96" on the
      // line. A word longer than the width is cut, so each pass moves on.
      end = words.rfind(' ', start + width);
      if (end == std::string::npos || end <= start) end = start + width;
    }
    lines.push_back(words.substr(start, end - start));
    start = end;
    while (start < words.size() && words[start] == ' ') ++start;
  }
  std::string out = "\x1b[0m\x1b[2J";
  const int first_row = std::max(0, (rows - static_cast<int>(lines.size())) / 2);
  for (size_t at = 0; at < lines.size() && first_row + static_cast<int>(at) < rows; ++at) {
    const int column = std::max(0, (columns - static_cast<int>(lines[at].size())) / 2);
    out += CursorPosition(column, first_row + static_cast<int>(at)) + lines[at];
  }
  return out;
}

}  // namespace player
